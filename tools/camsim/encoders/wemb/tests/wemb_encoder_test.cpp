// The encoder through the camera's decoder: quality, size limit, and the
// thumbnail layout.
#include "velmora/wemb_encoder.h"

#include <gtest/gtest.h>

#include <cmath>

#include "velmora/wemb_decoder.h"

namespace velmora {
namespace {

using Scene = std::vector<uint8_t>;  // 320 × 240 RGB, top row first

// Patches of moderate colours with grey steps below them.
Scene ColourChart() {
    static const uint8_t kPatches[12][3] = {{115, 82, 68},  {194, 150, 130}, {98, 122, 157},
                                            {87, 108, 67},  {133, 128, 177}, {103, 189, 170},
                                            {214, 126, 44}, {80, 91, 166},   {193, 90, 99},
                                            {94, 60, 108},  {157, 188, 64},  {224, 163, 46}};
    Scene scene(320 * 240 * 3);
    for (int r = 0; r < 240; ++r)
        for (int c = 0; c < 320; ++c) {
            uint8_t* p = &scene[(r * 320 + c) * 3];
            if (r < 160) {
                // Two rows of six patches, each 80 pixels high and 53 wide. Six times 53 is 318,
                // so columns 318 and 319 would give index 6; std::min keeps them in the last
                // patch.
                const uint8_t* patch = kPatches[(r / 80) * 6 + std::min(c / 53, 5)];
                p[0] = patch[0], p[1] = patch[1], p[2] = patch[2];
            } else {
                // Eight steps, each 40 columns wide, from 20 to 230.
                p[0] = p[1] = p[2] = static_cast<uint8_t>(20 + (c / 40) * 30);
            }
        }
    return scene;
}

// Smooth shading, a soft disc and some texture, like a photograph.
Scene PhotoLike() {
    Scene scene(320 * 240 * 3);
    for (int r = 0; r < 240; ++r)
        for (int c = 0; c < 320; ++c) {
            uint8_t* p = &scene[(r * 320 + c) * 3];
            const double sky = 1.0 - r / 240.0;
            const double d = std::hypot(c - 200.0, r - 110.0);
            // Full strength inside radius 50, then a linear fall to nothing at 60: a distance of
            // 55 gives 0.5.
            const double disc = d < 50 ? 1.0 : d < 60 ? (60 - d) / 10 : 0.0;
            const double texture = 12 * std::sin(c * 0.21) * std::sin(r * 0.17);
            // The sums can leave the byte range, for example red in the upper part of the disc: at
            // row 60 it is 60 + 90 + 120 = 270 before texture.
            auto put = [](double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0)); };
            p[0] = put(60 + 120 * sky + 120 * disc + texture);
            p[1] = put(80 + 100 * sky + 60 * disc + texture);
            p[2] = put(120 + 90 * sky - 60 * disc + texture);
        }
    return scene;
}

// The scene is RGB with the top row first, while the decoder's output is BGR with the bottom row
// first; hence the mirrored row and the index 2 - i. Identical pictures divide by zero and give
// infinity, which still passes a lower bound.
double Psnr(const Scene& rgb, const std::vector<uint8_t>& bgrBottomUp, int width, int height) {
    double squared = 0;
    for (int r = 0; r < height; ++r)
        for (int c = 0; c < width; ++c)
            for (int i = 0; i < 3; ++i) {
                const double d = rgb[(r * width + c) * 3 + i] -
                                 bgrBottomUp[((height - 1 - r) * width + c) * 3 + (2 - i)];
                squared += d * d;
            }
    return 10 * std::log10(255.0 * 255.0 / (squared / (width * height * 3)));
}

TEST(WembEncoder, PicturesDecodeAboveThirtyDecibels) {
    for (const auto& [name, scene] :
         {std::pair{"colour chart", ColourChart()}, std::pair{"photo-like", PhotoLike()}}) {
        std::string error;
        // The third field is the stride in bytes, not pixels.
        const auto data = WembEncodePicture({320, 240, 320 * 3, scene.data()}, 90, &error);
        ASSERT_FALSE(data.empty()) << error;
        EXPECT_LE(data.size(), kWembPictureDataLimit);
        std::vector<uint8_t> picture(kWembPictureBytes);
        ASSERT_EQ(WembDecodePicture(data, picture), WembResult::kOk) << name;
        const double psnr = Psnr(scene, picture, 320, 240);
        // Thirty decibels correspond to a mean squared error of about 65, or roughly 8 levels per
        // channel.
        EXPECT_GE(psnr, 30.0) << name;
        // A property recorded again under the same key replaces the earlier value, so each scene
        // needs its own key in the test report.
        RecordProperty(std::string(name) == "photo-like" ? "psnr_photo" : "psnr_chart",
                       std::to_string(psnr));
    }
}

TEST(WembEncoder, LowersTheQualityUntilThePictureFits) {
    // Noise does not compress: only a low quality fits the camera's size.
    Scene noise(320 * 240 * 3);
    uint32_t state = 1;
    // A fixed seed gives the same noise on every run. The unsigned state wraps modulo 2^32, and
    // the top byte is used because the low bits of such a generator repeat after short periods.
    for (auto& v : noise) v = static_cast<uint8_t>((state = state * 1103515245 + 12345) >> 24);
    std::string error;
    const auto data = WembEncodePicture({320, 240, 320 * 3, noise.data()}, 95, &error);
    ASSERT_FALSE(data.empty()) << error;
    EXPECT_LE(data.size(), kWembPictureDataLimit);
    std::vector<uint8_t> picture(kWembPictureBytes);
    // Only the decoder's acceptance is checked; noise at a much reduced quality has no useful PSNR
    // to demand.
    EXPECT_EQ(WembDecodePicture(data, picture), WembResult::kOk);
}

TEST(WembEncoder, RefusesPicturesOfOtherSizes) {
    const Scene scene = PhotoLike();
    std::string error;
    // The stride and buffer still belong to the full 320 × 240 scene, so the smaller size is the
    // only thing to refuse.
    EXPECT_TRUE(WembEncodePicture({160, 120, 320 * 3, scene.data()}, 90, &error).empty());
    EXPECT_FALSE(error.empty());
}

TEST(WembEncoder, ThumbnailsRoundTripCloselyFromTheFullPicture) {
    const Scene scene = ColourChart();
    const auto data = WembEncodeThumbnail({320, 240, 320 * 3, scene.data()});
    ASSERT_EQ(data.size(), kWembThumbnailDataSize);
    std::vector<uint8_t> thumbnail(kWembThumbnailBytes);
    ASSERT_EQ(WembDecodeThumbnail(data, thumbnail), WembResult::kOk);
    // The patch at the top left, well inside it.
    const uint8_t* p = &thumbnail[((35 - 3) * 52 + 3) * 3];
    // `p` points at column 3 of the fourth row from the top; rows are stored bottom up, hence 35 -
    // 3. That pixel averages source rows 20 to 25 and columns 18 to 23, all inside the first patch
    // (115, 82, 68). The bytes are in BGR order, and the tolerance leaves room for rounding and
    // the inverted tone curve.
    EXPECT_NEAR(p[2], 115, 6);
    EXPECT_NEAR(p[1], 82, 6);
    EXPECT_NEAR(p[0], 68, 6);
}

}  // namespace
}  // namespace velmora
