/*
 * Encodes rendered scenes with the real pipeline and decodes them with the host's decoder, so the
 * two must agree on the format. Pictures are also held to a size limit and a least signal-to-noise
 * ratio.
 */
#include "camsim/wemb_encoder_pipeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "velmora/wemb_decoder.h"

namespace velmora::camsim {
namespace {

double Psnr(const RgbImage& source, const std::vector<uint8_t>& bgrBottomUp) {
    double sum = 0;
    for (int y = 0; y < source.height; ++y) {
        for (int x = 0; x < source.width; ++x) {
            // Output rows run bottom-up: with 4 rows, source row 0 is output row 3.
            const uint8_t* out =
                &bgrBottomUp[(static_cast<size_t>(source.height - 1 - y) * source.width + x) * 3];
            const uint8_t* in = source.Pixel(x, y);
            for (int c = 0; c < 3; ++c) {
                // Output pixels are blue first, so red (c = 0) is compared with out[2].
                const double d = out[2 - c] - in[c];
                sum += d * d;
            }
        }
    }
    // The sum is averaged over all samples, three a pixel. Identical pictures divide by zero,
    // which gives infinity and passes the limit.
    return 10 * std::log10(255.0 * 255.0 / (sum / bgrBottomUp.size()));
}

// What the host's decoder makes of the camera's data.
TEST(WembEncoderPipeline, ScenesDecodeAt30DecibelsAndFitTheTransfer) {
    WembEncoderPipeline pipeline;
    for (Scene scene : {Scene::ColourChart, Scene::Photo}) {
        SCOPED_TRACE(SceneName(scene));
        const RgbImage source = RenderScene(scene, kWembSimPictureWidth, kWembSimPictureHeight);
        std::string error;
        std::optional<std::vector<uint8_t>> data = pipeline.PictureData(source, &error);
        ASSERT_TRUE(data) << error;
        EXPECT_LE(data->size(), kWembPictureDataLimit);
        std::vector<uint8_t> picture(kWembPictureBytes);
        ASSERT_EQ(WembDecodePicture(*data, picture), WembResult::kOk);
        const double psnr = Psnr(source, picture);
        // 30 dB means a mean squared error of at most 65025 / 1000, about 65, or some 8 levels a
        // sample.
        EXPECT_GE(psnr, 30.0);
        std::printf("%s: %zu bytes, %.1f dB\n", SceneName(scene), data->size(), psnr);

        std::optional<std::vector<uint8_t>> thumbnail = pipeline.ThumbnailData(source, &error);
        ASSERT_TRUE(thumbnail) << error;
        std::vector<uint8_t> small(kWembThumbnailBytes);
        // Thumbnails only have to decode; their pixels are not compared.
        EXPECT_EQ(WembDecodeThumbnail(*thumbnail, small), WembResult::kOk);
    }
}

}  // namespace
}  // namespace velmora::camsim
