#include "velmora/tarq_encoders.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "tarqip.h"
#include "velmora/test_scenes.h"

namespace velmora {
namespace {

class Decoder {
  public:
    Decoder() : context_(std::make_unique<IpContext>()) {
        EXPECT_EQ(IpInitIPM(context_.get()), IP_OK);
        IpCameraColorMatrix matrix = TarqCameraColorMatrix();
        EXPECT_EQ(IpSetCameraColorMatrix(context_.get(), &matrix), IP_OK);
        EXPECT_EQ(IpCalculateColorTables(context_.get()), IP_OK);
    }
    ~Decoder() { IpEndIPM(context_.get()); }
    IpContext* get() { return context_.get(); }

    // Top row first, red-green-blue, as the picture was given.
    RgbPicture Picture(const std::vector<uint8_t>& stream, int w, int h) {
        std::vector<uint8_t> bgr(static_cast<size_t>(w) * h * 3);
        IpImageLayout layout{static_cast<uint16_t>(w),
                             static_cast<uint16_t>(h),
                             static_cast<uint16_t>(w),
                             static_cast<uint16_t>(h),
                             1,
                             0,
                             0,
                             0,
                             static_cast<uint16_t>(h),
                             1,
                             1};
        IpProgress progress{};
        EXPECT_EQ(IpConvertImageToRGBEx(get(), stream.data(), stream.size(), bgr.data(), &layout,
                                        &progress),
                  IP_OK);
        RgbPicture out{w, h, std::vector<uint8_t>(bgr.size())};
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                for (int c = 0; c < 3; ++c)
                    out.pixels[(static_cast<size_t>(y) * w + x) * 3 + c] =
                        bgr[(static_cast<size_t>(h - 1 - y) * w + x) * 3 + (2 - c)];
        return out;
    }

  private:
    std::unique_ptr<IpContext> context_;
};

double Psnr(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
    double sum = 0;
    for (size_t i = 0; i < a.size(); ++i) sum += (a[i] - b[i]) * (a[i] - b[i]);
    return 10 * std::log10(255.0 * 255.0 / (sum / a.size()));
}

TEST(TarqEncoders, PicturesSurviveTheRoundTrip) {
    const struct {
        const char* name;
        RgbPicture picture;
    } scenes[] = {{"colour chart", test_scenes::ColourChart(768, 512)},
                  {"photo-like", test_scenes::PhotoLike(768, 512)}};
    Decoder decoder;
    for (const auto& scene : scenes)
        for (int quality : {0, 1, 2}) {
            SCOPED_TRACE(std::string(scene.name) + " quality " + std::to_string(quality));
            TarqEncoded stream =
                TarqEncodePicture(scene.picture, TarqCameraCompressionTable(quality),
                                  TarqCameraColorMatrix(), quality);
            ASSERT_TRUE(stream.ok()) << stream.error;
            RgbPicture back = decoder.Picture(stream.bytes, 768, 512);
            const double psnr = Psnr(scene.picture.pixels, back.pixels);
            EXPECT_GE(psnr, 30.0);
            std::printf("%s, quality %d: %zu bytes, %.1f dB\n", scene.name, quality,
                        stream.bytes.size(), psnr);
        }
}

}  // namespace
}  // namespace velmora
