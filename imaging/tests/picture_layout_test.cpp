#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "picture_decoder.h"
#include "tarqip/fixed_tables.h"

namespace tarqip {
namespace {

constexpr int kW = 768, kH = 512;

// Random bits are a valid stream: they decode to some picture.
std::vector<uint8_t> RandomStream() {
    std::mt19937 rng(7);
    std::vector<uint8_t> bytes(200000);
    for (auto& b : bytes) b = static_cast<uint8_t>(rng());
    return bytes;
}

class PictureLayout : public ::testing::Test {
  protected:
    void SetUp() override {
        codes_ = std::make_unique<CodeTables>();
        BuildCodeTables(*codes_, kDefaultCompressionTable);
        stream_ = RandomStream();
    }

    // Decodes into a buffer with `guard` spare bytes after w x h, filled with 0xA5.
    std::vector<uint8_t> Decode(int orientation, int w, int h, size_t guard = 0) {
        std::vector<uint8_t> out(static_cast<size_t>(w) * h + guard, 0xA5);
        const bool turned = orientation == 1 || orientation == 3;
        Placement p = OrientedPlacement(out.data(), orientation, w, h, turned ? h : w);
        EXPECT_EQ(
            DecodePicture(*codes_, stream_.data(), stream_.size(), {kW, kH, w, h}, p, nullptr),
            IP_OK);
        return out;
    }

    std::unique_ptr<CodeTables> codes_;
    std::vector<uint8_t> stream_;
};

TEST_F(PictureLayout, FourOrientationsPlaceLinesAsTheTableSays) {
    const int w = kW, h = kH;
    std::vector<uint8_t> upright = Decode(0, w, h);
    auto at = [&](int k, int j) { return upright[w * (h - 1 - k) + j]; };
    std::vector<uint8_t> turned[4] = {{}, Decode(1, w, h), Decode(2, w, h), Decode(3, w, h)};
    for (int k = 0; k < h; k += 7)
        for (int j = 0; j < w; j += 5) {
            ASSERT_EQ(turned[1][k + j * h], at(k, j));
            ASSERT_EQ(turned[2][w * k + (w - 1 - j)], at(k, j));
            ASSERT_EQ(turned[3][(w * h - 1) - k - j * h], at(k, j));
        }
}

// The crop is centred: 4 lines and 6 pixels in from the full picture; only
// the border pixels that lack a neighbour inside the crop are formed apart.
TEST_F(PictureLayout, CentredCrop) {
    std::vector<uint8_t> full = Decode(0, kW, kH);
    const int w = 756, h = 504;
    std::vector<uint8_t> crop = Decode(0, w, h);
    for (int k = 0; k < h; ++k)
        for (int j = 0; j < w; ++j) {
            bool ownFormula = (k % 2 == 0 && j == w - 1) || (k % 2 == 1 && j == 0);
            if (ownFormula) continue;
            ASSERT_EQ(crop[w * (h - 1 - k) + j], full[kW * (kH - 1 - (k + 4)) + j + 6])
                << k << "," << j;
        }
}

TEST_F(PictureLayout, CropHeightsNotAMultipleOfFour) {
    // 506: the groups give 508 lines; none goes past the crop.
    std::vector<uint8_t> tall = Decode(2, 768, 506, 4096);
    for (size_t i = 768 * 506; i < tall.size(); ++i) ASSERT_EQ(tall[i], 0xA5);
    // 510: the groups give 508 lines; the last two lines stay unwritten.
    std::vector<uint8_t> shorter = Decode(2, 768, 510);
    for (size_t i = 768 * 508; i < shorter.size(); ++i) ASSERT_EQ(shorter[i], 0xA5);
    EXPECT_NE(shorter[768 * 507 + 3], 0xA5);
}

}  // namespace
}  // namespace tarqip
