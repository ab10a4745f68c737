/*
 * Encodes procedural scenes, decodes the result with the image library and demands a minimum
 * signal-to-noise ratio, so encoder and decoder are checked against each other and not against
 * stored bytes. Decoder holds a library context that is set up before its first conversion, with
 * the colour matrix the picture encoder is also given. Full pictures are compared with their
 * source, while previews and thumbnails are compared with a reduced copy of it. Library output is
 * first brought into the row and channel order of the source. Further checks make sure that
 * unsuitable sizes and inputs are refused.
 */
#include "velmora/tarq_encoders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "tarqip.h"
#include "velmora/test_scenes.h"

namespace velmora {
namespace {

class Decoder {
  public:
    // The matrix is set before the colour tables are calculated, because the tables are to reflect
    // it. A constructor cannot use ASSERT_EQ, which returns from the function, so failures here
    // are recorded and the test goes on.
    Decoder() : context_(std::make_unique<IpContext>()) {
        EXPECT_EQ(IpInitIPM(context_.get()), IP_OK);
        IpCameraColorMatrix matrix = TarqCameraColorMatrix();
        EXPECT_EQ(IpSetCameraColorMatrix(context_.get(), &matrix), IP_OK);
        EXPECT_EQ(IpCalculateColorTables(context_.get()), IP_OK);
    }
    // The body runs before the members are destroyed, so the library still has a live context to
    // end.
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
        // EXPECT is used because the function returns a value, which ASSERT does not allow. After
        // a failed conversion the picture is still built and compared.
        EXPECT_EQ(IpConvertImageToRGBEx(get(), stream.data(), stream.size(), bgr.data(), &layout,
                                        &progress),
                  IP_OK);
        RgbPicture out{w, h, std::vector<uint8_t>(bgr.size())};
        // The library's rows come bottom first in blue, green, red order, so both are turned
        // round: with h = 512, row 0 is read from row 511, and red (c = 0) from byte 2 of the
        // pixel.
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

// Ten times the logarithm of 255 squared over the mean squared error; b must be at least as long
// as a. 30 dB is a mean squared error of about 65, or some 8 levels per sample. Equal inputs
// divide by zero and give infinity, which passes any lower bound.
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
    // One context decodes all four streams, so the test also covers changing quality between
    // pictures.
    Decoder decoder;
    for (const auto& scene : scenes)
        for (int quality : {0, 2}) {  // the finest and the coarsest
            SCOPED_TRACE(std::string(scene.name) + " quality " + std::to_string(quality));
            TarqEncoded stream =
                TarqEncodePicture(scene.picture, TarqCameraCompressionTable(quality),
                                  TarqCameraColorMatrix(), quality);
            // An assertion, so that an empty stream never reaches the decoder.
            ASSERT_TRUE(stream.ok()) << stream.error;
            RgbPicture back = decoder.Picture(stream.bytes, 768, 512);
            const double psnr = Psnr(scene.picture.pixels, back.pixels);
            EXPECT_GE(psnr, 30.0);
            std::printf("%s, quality %d: %zu bytes, %.1f dB\n", scene.name, quality,
                        stream.bytes.size(), psnr);
        }
}

// The picture scaled to w x h by averaging, as grey (luminance) or colour.
std::vector<uint8_t> Reduced(const RgbPicture& p, int w, int h, bool grey) {
    std::vector<uint8_t> out;
    // The factors are whole numbers, so w and h must divide the picture's size: 768 / 384 = 2 for
    // the preview, 768 / 96 = 8 for the thumbnail. A remainder would be left out of the averages.
    const int fx = p.width / w, fy = p.height / h;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            double sum[3] = {0, 0, 0};
            for (int dy = 0; dy < fy; ++dy)
                for (int dx = 0; dx < fx; ++dx)
                    for (int c = 0; c < 3; ++c)
                        sum[c] +=
                            p.pixels[((static_cast<size_t>(y) * fy + dy) * p.width + x * fx + dx) *
                                         3 +
                                     c];
            for (double& v : sum) v /= fx * fy;
            // The grey weights are those of the preview encoder, so the comparison measures coding
            // loss and not a different idea of luminance.
            if (grey)
                out.push_back(static_cast<uint8_t>(
                    std::lround(0.299 * sum[0] + 0.587 * sum[1] + 0.114 * sum[2])));
            else
                for (double v : sum) out.push_back(static_cast<uint8_t>(std::lround(v)));
        }
    return out;
}

TEST(TarqEncoders, PreviewFitsTheCameraSizeAndDecodes) {
    const RgbPicture scene = test_scenes::PhotoLike(768, 512);
    TarqEncoded preview = TarqEncodePreview(scene, TarqCameraCompressionTable(1), 34816);
    ASSERT_TRUE(preview.ok()) << preview.error;
    ASSERT_EQ(preview.bytes.size(), 34816u);
    Decoder decoder;
    std::vector<uint8_t> out(384 * 256);
    IpImageLayout layout{768, 512, 384, 256, IP_FORMAT_GREY, 0, 0, 0, 256, 1, 1};
    ASSERT_EQ(IpConvertPreviewToRGBEx(decoder.get(), preview.bytes.data(), preview.bytes.size(),
                                      out.data(), &layout),
              IP_OK);
    std::vector<uint8_t> topFirst(out.size());
    // Preview rows also come bottom first: row 0 is copied from row 255.
    for (int y = 0; y < 256; ++y) std::copy_n(&out[(255 - y) * 384], 384, &topFirst[y * 384]);
    const double psnr = Psnr(Reduced(scene, 384, 256, true), topFirst);
    EXPECT_GE(psnr, 30.0);
    std::printf("preview: %.1f dB\n", psnr);
    // No step can reach 100 bytes: the 128 row pairs alone spend 18 bits each on quantisers, which
    // is 2304 bits or 288 bytes.
    EXPECT_FALSE(TarqEncodePreview(scene, TarqCameraCompressionTable(1), 100).ok());
}

TEST(TarqEncoders, ThumbnailPacksFourBitSamples) {
    const RgbPicture scene = test_scenes::PhotoLike(768, 512);
    TarqEncoded thumbnail = TarqPackThumbnail(scene, 96, 64);
    ASSERT_TRUE(thumbnail.ok()) << thumbnail.error;
    // Each four columns of a row pair take three bytes for the even row and one for the odd, so 24
    // x 4 x 32 = 3072.
    ASSERT_EQ(thumbnail.bytes.size(), 3072u);
    Decoder decoder;
    std::vector<uint8_t> bgr(96 * 64 * 3);
    IpImageLayout layout{96, 64, 96, 64, IP_FORMAT_BGR, 0, 0, 0, 0, 1, 1};
    ASSERT_EQ(IpConvertThumbnailToRGB(decoder.get(), thumbnail.bytes.data(), bgr.data(), &layout),
              IP_OK);
    std::vector<uint8_t> rgb(bgr.size());
    // Only the channels are swapped here; the rows are compared in the order in which they arrive.
    for (size_t i = 0; i < bgr.size(); i += 3)
        for (int c = 0; c < 3; ++c) rgb[i + c] = bgr[i + 2 - c];
    const double psnr = Psnr(Reduced(scene, 96, 64, false), rgb);
    // Nibbles stand for values 16 apart, so a stored sample may be off by 8 before the decoder
    // fills in the pixels that were not stored. Hence a lower bound than for the preview.
    EXPECT_GE(psnr, 25.0);
    std::printf("thumbnail: %.1f dB\n", psnr);
    // A width of 98 is not a multiple of 4.
    EXPECT_FALSE(TarqPackThumbnail(scene, 98, 64).ok());
}

TEST(TarqEncoders, RefusesWhatTheDecoderCannotTake) {
    const IpCompressionTable table = TarqCameraCompressionTable(0);
    const IpCameraColorMatrix matrix = TarqCameraColorMatrix();
    EXPECT_FALSE(TarqEncodePicture(test_scenes::ColourChart(774, 512), table, matrix, 0).ok());
    EXPECT_FALSE(TarqEncodePicture(test_scenes::ColourChart(768, 510), table, matrix, 0).ok());
    EXPECT_FALSE(TarqEncodePicture(test_scenes::ColourChart(64, 32), table, matrix, 3).ok());
    RgbPicture broken = test_scenes::ColourChart(64, 32);
    // One byte short: 6143 instead of 64 x 32 x 3 = 6144.
    broken.pixels.pop_back();
    EXPECT_FALSE(TarqEncodePicture(broken, table, matrix, 0).ok());
    IpCompressionTable wrongVersion = table;
    wrongVersion.version = 0;
    EXPECT_FALSE(TarqEncodePicture(test_scenes::ColourChart(64, 32), wrongVersion, matrix, 0).ok());
}

}  // namespace
}  // namespace velmora
