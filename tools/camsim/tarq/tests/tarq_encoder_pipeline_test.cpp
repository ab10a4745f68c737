#include "camsim/tarq_encoder_pipeline.h"

#include <gtest/gtest.h>

#include <cstring>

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
    ASSERT_EQ(record.size(), 100u);
    std::array<double, kTarqMatrixElements> doubles{};
    TarqRationalMatrix rationals{};
    ASSERT_TRUE(TarqParseColorMatrix(
        std::span<const uint8_t, 100>(reinterpret_cast<const uint8_t*>(record.data()), 100),
        doubles, rationals));
    for (int i = 0; i < 12; ++i) {
        EXPECT_NEAR(doubles[i], matrix.m[i / 4][i % 4], 1e-5) << i;
    }
    EXPECT_EQ(rationals[1].numerator, 18930);
    EXPECT_EQ(rationals[1].denominator, 10000);
    EXPECT_LT(rationals[2].numerator, 0);
}

TEST(TarqEncoderPipeline, CardFileIsANativeFileThatReadsBackThePicture) {
    TarqEncoderPipeline pipeline;
    TarqCameraState state(true);
    const RgbImage picture = RenderScene(Scene::Photo, kTarqSensorWidth, kTarqSensorHeight);
    std::string error;
    std::optional<TarqShot> shot = pipeline.Shoot(picture, 1, &error);
    ASSERT_TRUE(shot) << error;
    EXPECT_EQ(shot->thumbnail.size(), kTarqThumbnailBytes);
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
    EXPECT_EQ(place.offset, file->dataOffset);
    EXPECT_EQ(place.length, shot->compressed.size());
    EXPECT_EQ(0, std::memcmp(&file->bytes[place.offset], shot->compressed.data(), place.length));
}

TEST(TarqEncoderPipeline, TablesReplyHoldsTheThreeTablesInCameraOrder) {
    TarqEncoderPipeline pipeline;
    const std::vector<uint8_t> reply = pipeline.CompressionTablesReply();
    ASSERT_EQ(reply.size(), kTarqTablesBytes);
    for (int q = 0; q < 3; ++q) {
        const IpCompressionTable table = velmora::TarqCameraCompressionTable(q);
        const size_t at = q == 0 ? 350 : q == 1 ? 176 : 2;
        EXPECT_EQ(0, std::memcmp(&reply[at], &table, sizeof table)) << q;
    }
}

}  // namespace
}  // namespace velmora::camsim
