// The colour conversion against a plain pixel-by-pixel reference of the
// interpolation, sharpening and output rules, on the mosaic the raw
// conversion gives for the same stream.
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <string>
#include <vector>

#include "ipm_state.h"
#include "pixel_output.h"
#include "tarqip.h"
#include "tarqip/fixed_tables.h"
#include "velmora/cpu_level_setting.h"

namespace tarqip {
namespace {

// The test picture has 512 lines of 768 pixels, so a quarter turn gives 768 rows of 512 columns.
constexpr int kW = 768, kH = 512;

int Clamp(int v) {
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

// Samples outside the picture read as 0.
class Plane {
  public:
    Plane(int rows, int columns)
        : rows_(rows), columns_(columns), values_(static_cast<size_t>(rows) * columns) {}
    int operator()(int y, int x) const {
        // Reading 0 outside lets the formulas below run up to the edge without border cases, and
        // it is also what makes the border values differ from the inside.
        if (y < 0 || y >= rows_ || x < 0 || x >= columns_) return 0;
        return values_[static_cast<size_t>(y) * columns_ + x];
    }
    // Unlike reading, writing has no bounds check, so the caller must stay inside the plane.
    void Set(int y, int x, int v) { values_[static_cast<size_t>(y) * columns_ + x] = v; }
    int rows() const { return rows_; }
    int columns() const { return columns_; }

  private:
    int rows_, columns_;
    std::vector<int> values_;
};

// The mosaic of a full picture (picture line 0 first) after orientation.
Plane Oriented(const std::vector<uint8_t>& lines, int orientation) {
    const bool turned = orientation % 2 == 1;
    Plane m(turned ? kW : kH, turned ? kH : kW);
    for (int line = 0; line < kH; ++line)
        for (int pixel = 0; pixel < kW; ++pixel) {
            const int v = lines[static_cast<size_t>(line) * kW + pixel];
            switch (orientation) {
                case 0:
                    m.Set(kH - 1 - line, pixel, v);
                    break;
                case 1:
                    m.Set(pixel, line, v);
                    break;
                case 2:
                    m.Set(line, kW - 1 - pixel, v);
                    break;
                default:
                    m.Set(kW - 1 - pixel, kH - 1 - line, v);
                    break;
            }
        }
    return m;
}

std::vector<uint8_t> ReferenceConversion(const Plane& m, int orientation, uint32_t format,
                                         const ColourTables& t) {
    const int rows = m.rows(), columns = m.columns();
    const int greenParity = orientation % 2 == 1 ? 0 : 1;
    const int redRowParity = orientation <= 1 ? 1 : 0;
    auto green = [&](int y, int x) { return ((y + x) & 1) == greenParity; };

    Plane g(rows, columns);
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            if (green(y, x)) {
                g.Set(y, x, m(y, x));
                continue;
            }
            // The second differences use samples two sites away, which have the same colour as the
            // centre. A quarter of this term corrects the mean of the two green neighbours for the
            // local curvature.
            const int vSecond = 2 * m(y, x) - m(y - 2, x) - m(y + 2, x);
            const int hSecond = 2 * m(y, x) - m(y, x - 2) - m(y, x + 2);
            const int v = std::abs(m(y - 1, x) - m(y + 1, x)) + std::abs(vSecond);
            const int h = std::abs(m(y, x - 1) - m(y, x + 1)) + std::abs(hSecond);
            // The direction with the smaller activity is used, and a tie goes to the horizontal
            // one. At row 0, column 0 of a uniform 128 mosaic in orientation 0 both activities are
            // 256, so the result is (128 + 2 * 128 + 2) >> 2 = 96.
            g.Set(y, x,
                  Clamp(v < h ? (vSecond + 2 * (m(y - 1, x) + m(y + 1, x)) + 2) >> 2
                              : (hSecond + 2 * (m(y, x - 1) + m(y, x + 1)) + 2) >> 2));
        }
    auto rowColour = [&](int y, int x) {  // green sites inside the mosaic only
        if (y < 0 || y >= rows) return 0;
        // This is the green sample plus the mean colour-minus-green difference of its left and
        // right neighbours. It needs the complete plane g, which is why the green pass runs first.
        // For a uniform 128 it gives (256 + 256 - 256 + 1) >> 1 = 128.
        return Clamp((m(y, x - 1) + m(y, x + 1) + 2 * m(y, x) - g(y, x - 1) - g(y, x + 1) + 1) >>
                     1);
    };

    int8_t coring[257];
    FillCoringTable(coring);
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(rows) * columns * (format == 0 ? 1 : 3));
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < columns; ++x) {
            // The outer two rows and columns keep a sharpening of 0, because the filter reaches
            // two samples in every direction.
            int e = 0;
            if (y >= 2 && y < rows - 2 && x >= 2 && x < columns - 2) {
                // Eight times the centre minus its eight neighbours at distance two, then divided
                // by 8. With a centre of 140 among neighbours of 128 this gives 96 >> 3 = 12,
                // which selects coring[140].
                int d = 8 * g(y, x);
                for (int dy = -2; dy <= 2; dy += 2)
                    for (int dx = -2; dx <= 2; dx += 2)
                        if (dy != 0 || dx != 0) d -= g(y + dy, x + dx);
                d >>= 3;
                // The difference can reach 255 either way, so it is limited to a signed byte
                // before 128 is added; the index stays within 0 to 255.
                e = coring[(d < -128 ? -128 : d > 127 ? 127 : d) + 128];
            }
            if (format == 0) {
                // Grey output comes from the green plane alone and bypasses the colour tables.
                // Sharpening is added after the tone table, so the sum has to be clamped again.
                out.push_back(static_cast<uint8_t>(Clamp(t.tone[t.linearisation[g(y, x)]] + e)));
                continue;
            }
            const bool redRow = (y & 1) == redRowParity;
            int rowC, otherC;
            if (green(y, x)) {
                // A green site lacks both other colours: the one in its own row comes from left
                // and right, the other from above and below.
                rowC = rowColour(y, x);
                otherC = Clamp(
                    (m(y - 1, x) + m(y + 1, x) + 2 * m(y, x) - g(y - 1, x) - g(y + 1, x) + 1) >> 1);
            } else {
                rowC = m(y, x);
                // The missing colour is green plus the mean colour difference at the green sites
                // above and below. rowColour fits there because the vertical neighbours of a site
                // that is not green are green. Past the top or bottom edge both terms are 0, so
                // that side adds no difference.
                otherC = Clamp(g(y, x) + ((rowColour(y - 1, x) + rowColour(y + 1, x) - m(y - 1, x) -
                                           m(y + 1, x) + 1) >>
                                          1));
            }
            const int rgb[3] = {redRow ? rowC : otherC, g(y, x), redRow ? otherC : rowC};
            uint8_t pixel[3];
            for (int c = 0; c < 3; ++c) {
                int s = t.colour[c][0][rgb[0]] + t.colour[c][1][rgb[1]] + t.colour[c][2][rgb[2]];
                // The sum of three table entries can leave the range of the tone index, so it is
                // limited before the lookup and not after it.
                s = s < 0 ? 0 : s > 1023 ? 1023 : s;
                // Channel 0 goes to the last byte of the pixel and channel 2 to the first.
                pixel[2 - c] = static_cast<uint8_t>(Clamp(t.tone[s] + e));
            }
            out.insert(out.end(), pixel, pixel + 3);
        }
    return out;
}

// Noise, sparse changes on a smooth ground, and a flat stream.
std::vector<uint8_t> Stream(int kind) {
    // A fixed seed for each kind makes a failure repeatable.
    std::mt19937 rng(23 + kind);
    std::vector<uint8_t> bytes(300000, 0);
    if (kind == 2) return bytes;
    for (auto& b : bytes)
        if (kind == 0 || rng() % 8 == 0) b = static_cast<uint8_t>(rng());
    return bytes;
}

class ConversionAgainstReference : public ::testing::Test {
  protected:
    void SetUp() override {
        context_ = std::make_unique<IpContext>();
        // The order matters: the context must be initialised before its tables are computed, and
        // the colour conversion needs both.
        ASSERT_EQ(IpInitIPM(ctx()), IP_OK);
        ASSERT_EQ(IpCalculateColorTables(ctx()), IP_OK);
    }
    void TearDown() override { IpEndIPM(ctx()); }
    IpContext* ctx() { return context_.get(); }

    std::vector<uint8_t> Mosaic(const std::vector<uint8_t>& stream) {
        std::vector<uint8_t> lines(kW * kH);
        // The mosaic is taken upright, as one strip over the whole picture; Oriented does the
        // turning afterwards. Progress is a zeroed struct because this call refuses a callback.
        IpImageLayout layout{kW, kH, kW, kH, IP_FORMAT_MOSAIC, 0, 0, 0, kH, 1, 1};
        IpProgress none{};
        EXPECT_EQ(IpConvertImageToCFAEx(ctx(), stream.data(), stream.size(), lines.data(), &layout,
                                        &none),
                  IP_OK);
        return lines;
    }

    // One strip over the whole picture.
    std::vector<uint8_t> Convert(const std::vector<uint8_t>& stream, uint32_t format,
                                 uint32_t orientation) {
        const bool turned = orientation % 2 == 1;
        const uint16_t rows = turned ? kW : kH;
        std::vector<uint8_t> out(static_cast<size_t>(kW) * kH * (format == 0 ? 1 : 3));
        IpImageLayout layout{kW, kH, kW, kH, format, orientation, 0, 0, rows, 1, 1};
        IpProgress none{};
        EXPECT_EQ(
            IpConvertImageToRGBEx(ctx(), stream.data(), stream.size(), out.data(), &layout, &none),
            IP_OK);
        return out;
    }

    // At every processor level the machine runs.
    void ExpectReferenceBytes() {
        std::vector<velmora::CpuLevel> levels = velmora::testing::LevelsAboveBaseline();
        // The baseline is put in front so that it is checked against the reference as well, not
        // just used as a yardstick for the other levels.
        levels.insert(levels.begin(), velmora::CpuLevel::kBaseline);
        for (int kind = 0; kind < 3; ++kind) {
            const std::vector<uint8_t> stream = Stream(kind);
            const std::vector<uint8_t> lines = Mosaic(stream);
            for (uint32_t orientation = 0; orientation < 4; ++orientation) {
                const Plane m = Oriented(lines, static_cast<int>(orientation));
                for (uint32_t format : {0u, 1u}) {
                    // The reference reads the context's own tables, so this compares the
                    // arithmetic done with them and not their contents. It is computed once and
                    // serves all levels.
                    const std::vector<uint8_t> expected = ReferenceConversion(
                        m, static_cast<int>(orientation), format, *StateOf(ctx())->tables);
                    for (velmora::CpuLevel level : levels) {
                        // Declared inside the loop body, the setting lasts through the Convert
                        // call and ends before the next level's begins.
                        velmora::testing::CpuLevelSetting setting(level);
                        const std::vector<uint8_t> actual = Convert(stream, format, orientation);
                        // The sizes must agree before the scan, which indexes both vectors up to
                        // the size of the first.
                        ASSERT_EQ(actual.size(), expected.size());
                        size_t first = 0;
                        while (first < actual.size() && actual[first] == expected[first]) ++first;
                        // Reaching the end means that all bytes agree. Reporting just the first
                        // difference keeps a failure readable with over a million bytes to
                        // compare.
                        EXPECT_EQ(first, actual.size())
                            << velmora::CpuLevelName(level) << ", stream " << kind
                            << ", orientation " << orientation << ", format " << format
                            << ": first difference at byte " << first;
                    }
                }
            }
        }
    }

    std::unique_ptr<IpContext> context_;
};

TEST_F(ConversionAgainstReference, DefaultTables) {
    ExpectReferenceBytes();
}

// A matrix whose sums leave the tone table's range on both sides.
TEST_F(ConversionAgainstReference, MatrixBeyondTheToneTable) {
    IpCameraColorMatrix strong = {{{0.1, 3, -1, -1}, {0.2, -2, 0.5, 2}, {-0.3, 1, -2, 3}}};
    ASSERT_EQ(IpSetCameraColorMatrix(ctx(), &strong), IP_OK);
    // Setting a matrix leaves the tables stale, and converting before this call would return
    // IP_TABLES_STALE.
    ASSERT_EQ(IpCalculateColorTables(ctx()), IP_OK);
    ExpectReferenceBytes();
}

// Each level's colour output against the baseline's, at widths with and
// without a tail, every sharpening value included,
// with tables whose sums stay in the wide tone table and tables whose sums
// do not.
TEST_F(ConversionAgainstReference, PixelKernelsAgreeOnEveryLevel) {
    using velmora::CpuLevel;
    const PixelKernels& baseline = PixelKernelsFor(CpuLevel::kBaseline);
    IpCameraColorMatrix strong = {{{0.1, 3, -1, -1}, {0.2, -2, 0.5, 2}, {-0.3, 1, -2, 3}}};
    std::mt19937 rng(9);
    // The order matters: the first pass uses the default tables from SetUp, and the second
    // replaces them for the rest of the test.
    for (bool wide : {true, false}) {
        if (!wide) {
            ASSERT_EQ(IpSetCameraColorMatrix(ctx(), &strong), IP_OK);
            ASSERT_EQ(IpCalculateColorTables(ctx()), IP_OK);
        }
        const ColourTables& tables = *StateOf(ctx())->tables;
        // Checks that the chosen matrix really leads to the intended kind of tables; otherwise one
        // of the two paths would go untested without notice.
        ASSERT_EQ(tables.sumsInWideTone, wide);
        for (CpuLevel level : {CpuLevel::kSsse3, CpuLevel::kAvx2, CpuLevel::kAvx512}) {
            // A level above the detected one may use instructions this processor lacks, so it is
            // skipped.
            if (level > velmora::DetectedCpuLevel()) continue;
            const PixelKernels& kernels = PixelKernelsFor(level);
            for (int columns : {1, 15, 16, 17, 40, 64, 65, 256, 512, 767, 768}) {
                SCOPED_TRACE(std::string(velmora::CpuLevelName(level)) + ", " +
                             std::to_string(columns) + (wide ? ", wide" : ""));
                std::vector<int8_t> sharpening(columns);
                std::vector<uint8_t> channels[3];
                for (auto& channel : channels) channel.resize(columns);
                for (int x = 0; x < columns; ++x) {
                    sharpening[x] = static_cast<int8_t>(x * 37 + rng());
                    for (auto& channel : channels) channel[x] = static_cast<uint8_t>(rng());
                }
                std::vector<uint8_t> pixels(3 * static_cast<size_t>(columns)), expected(pixels);
                baseline.colourPixels(tables, channels[0].data(), channels[1].data(),
                                      channels[2].data(), sharpening.data(), columns,
                                      expected.data());
                ColourPixels(kernels, tables, channels[0].data(), channels[1].data(),
                             channels[2].data(), sharpening.data(), columns, pixels.data());
                EXPECT_EQ(pixels, expected);
            }
        }
    }
}

}  // namespace
}  // namespace tarqip
