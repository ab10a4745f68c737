/*
 * Checks the camera's picture pipeline from the decoding side. The colour matrix record is parsed
 * back, a card file is opened with the native file readers, and whole scenes are encoded, decoded
 * and compared with their source. The last test sets up its decoder from the tables reply and
 * matrix record that the camera reports, so an error in either can show as a lower signal-to-noise
 * ratio. No line or protocol is involved; the tests call the pipeline directly.
 */
#include "camsim/tarq_encoder_pipeline.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "camsim/tarq_camera_state.h"
#include "native_file.h"
#include "velmora/tarq_encoders.h"

namespace velmora::camsim {
namespace {

TEST(TarqColourMatrixRecord, ParsesBackToTheMatrixWithinTheRecordsPrecision) {
    const IpCameraColorMatrix matrix{{{0.0, 1.893, -0.418, -0.476},
                                      {0.0123, -0.495, 1.773, -0.278},
                                      {0.0, -1.017, -0.655, 2.672}}};
    const std::string record = TarqColourMatrixRecord(matrix);
    // The span below covers exactly 100 bytes, so a record of another length must stop the test
    // before it is read.
    ASSERT_EQ(record.size(), 100u);
    std::array<double, kTarqMatrixElements> doubles{};
    TarqRationalMatrix rationals{};
    ASSERT_TRUE(TarqParseColorMatrix(
        std::span<const uint8_t, 100>(reinterpret_cast<const uint8_t*>(record.data()), 100),
        doubles, rationals));
    // The parsed elements are in row order, four to a row: i = 6 is compared with m[1][2], which
    // is 1.773.
    for (int i = 0; i < 12; ++i) {
        EXPECT_NEAR(doubles[i], matrix.m[i / 4][i % 4], 1e-5) << i;
    }
    // 1.893 is held as 18930 / 10000. The check on element 2, which is -0.418, makes sure that the
    // sign stays with the numerator.
    EXPECT_EQ(rationals[1].numerator, 18930);
    EXPECT_EQ(rationals[1].denominator, 10000);
    EXPECT_LT(rationals[2].numerator, 0);
}

TEST(TarqEncoderPipeline, CardFileIsANativeFileThatReadsBackThePicture) {
    TarqEncoderPipeline pipeline;
    TarqCameraState state(true);
    const RgbImage picture = RenderScene(Scene::Photo, tarq::kSensorWidth, tarq::kSensorHeight);
    std::string error;
    std::optional<TarqShot> shot = pipeline.Shoot(picture, 1, &error);
    ASSERT_TRUE(shot) << error;
    EXPECT_EQ(shot->thumbnail.size(), tarq::kThumbnailReplySize);
    // The shot is taken first because the picture information needs the compressed size. The fresh
    // state hands out picture number 1, which the header check below expects.
    const auto info = state.NewPictureInfo(static_cast<uint32_t>(shot->compressed.size()), "photo");
    std::optional<TarqCardFile> file =
        pipeline.CardFile(info, *shot, Resample(picture, 96, 64), state.Status(), &error);
    ASSERT_TRUE(file) << error;

    TarqPictureHeader header{};
    ASSERT_EQ(NativeDecodeTarqInfo(file->bytes, &header), 0);
    EXPECT_EQ(header.pictureNumber, 1);
    EXPECT_EQ(header.qualityCode, 1);
    EXPECT_EQ(header.compressedSize, shot->compressed.size());
    EXPECT_STREQ(header.description, "photo");
    NativeCfaPlace place{};
    ASSERT_EQ(NativeCfaData(file->bytes, &place), 0);
    // The reader finds the picture data by itself; it must arrive at the offset the pipeline
    // reported and at the very bytes of the shot.
    EXPECT_EQ(place.offset, file->dataOffset);
    EXPECT_EQ(place.length, shot->compressed.size());
    EXPECT_EQ(0, std::memcmp(&file->bytes[place.offset], shot->compressed.data(), place.length));
}

TEST(TarqEncoderPipeline, TablesReplyHoldsTheThreeTablesInCameraOrder) {
    TarqEncoderPipeline pipeline;
    const std::vector<uint8_t> reply = pipeline.CompressionTablesReply();
    ASSERT_EQ(reply.size(), tarq::kCompressionTablesReplySize);
    for (int q = 0; q < 3; ++q) {
        const IpCompressionTable table = velmora::TarqCameraCompressionTable(q);
        // The reply runs from quality 2 to quality 0, with the tables 174 bytes apart: 2, 176 and
        // 350.
        const size_t at = q == 0 ? 350 : q == 1 ? 176 : 2;
        EXPECT_EQ(0, std::memcmp(&reply[at], &table, sizeof table)) << q;
    }
}

// What the host sees: the 756 x 504 crop decoded with the tables and the
// colour matrix as the camera reports them.
TEST(TarqEncoderPipeline, ScenesDecodeThroughTheReportedTablesAndMatrixAt30Decibels) {
    TarqEncoderPipeline pipeline;
    const std::vector<uint8_t> tables = pipeline.CompressionTablesReply();
    const std::string record = pipeline.ColourMatrixRecord();
    std::array<double, kTarqMatrixElements> doubles{};
    TarqRationalMatrix rationals{};
    ASSERT_TRUE(TarqParseColorMatrix(
        std::span<const uint8_t, 100>(reinterpret_cast<const uint8_t*>(record.data()), 100),
        doubles, rationals));
    IpCameraColorMatrix matrix;
    // The parsed doubles are in the same row order as matrix.m, so one copy fills the whole
    // matrix.
    std::memcpy(matrix.m, doubles.data(), sizeof matrix.m);
    auto context = std::make_unique<IpContext>();
    ASSERT_EQ(IpInitIPM(context.get()), IP_OK);
    ASSERT_EQ(IpSetCameraColorMatrix(context.get(), &matrix), IP_OK);
    ASSERT_EQ(IpCalculateColorTables(context.get()), IP_OK);
    // The finest and the coarsest quality; encoding is slow in sanitizer builds.
    const struct {
        Scene scene;
        int quality;
    } cases[] = {{Scene::ColourChart, 0}, {Scene::ColourChart, 2}, {Scene::Photo, 2}};
    for (const auto& [scene, quality] : cases) {
        SCOPED_TRACE(std::string(SceneName(scene)) + " quality " + std::to_string(quality));
        const RgbImage source = RenderScene(scene, tarq::kSensorWidth, tarq::kSensorHeight);
        std::string error;
        std::optional<TarqShot> shot = pipeline.Shoot(source, quality, &error);
        ASSERT_TRUE(shot) << error;
        const size_t at = quality == 0 ? 350 : quality == 1 ? 176 : 2;
        IpCompressionTable table;
        // The table is taken from the reply bytes and not from the encoder, so the decoder sees
        // just what a host would. It has to be replaced for each case because the quality changes.
        std::memcpy(&table, &tables[at], sizeof table);
        ASSERT_EQ(IpSetCompressionTable(context.get(), &table), IP_OK);
        std::vector<uint8_t> bgr(756 * 504 * 3);
        IpImageLayout layout{768, 512, 756, 504, IP_FORMAT_BGR, 0, 0, 0, 504, 1, 1};
        IpProgress progress{};
        ASSERT_EQ(IpConvertImageToRGBEx(context.get(), shot->compressed.data(),
                                        shot->compressed.size(), bgr.data(), &layout, &progress),
                  IP_OK);
        double sum = 0;
        // y counts from the top while the output starts with the bottom row, so y = 0 reads output
        // row 503.
        for (int y = 0; y < 504; ++y) {
            for (int x = 0; x < 756; ++x) {
                // Bottom row first, blue-green-red; the crop is centred.
                const uint8_t* out = &bgr[(static_cast<size_t>(503 - y) * 756 + x) * 3];
                // Centring 756 x 504 in 768 x 512 leaves (768 - 756) / 2 = 6 columns and (512 -
                // 504) / 2 = 4 rows on each side.
                const uint8_t* in = source.Pixel(x + 6, y + 4);
                for (int c = 0; c < 3; ++c) {
                    // The two sides order their colours oppositely: c = 0 compares out[2] with
                    // in[0], both red.
                    const double d = out[2 - c] - in[c];
                    sum += d * d;
                }
            }
        }
        // The sum is divided by the number of samples, 756 * 504 * 3, to give the mean squared
        // error. The limit of 30 dB allows a mean of 255 * 255 / 1000, about 65, or roughly 8
        // levels of error.
        const double psnr = 10 * std::log10(255.0 * 255.0 / (sum / bgr.size()));
        EXPECT_GE(psnr, 30.0);
        std::printf("%s quality %d: %zu bytes, %.1f dB\n", SceneName(scene), quality,
                    shot->compressed.size(), psnr);
    }
    IpEndIPM(context.get());
}

}  // namespace
}  // namespace velmora::camsim
