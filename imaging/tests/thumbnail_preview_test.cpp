/*
 * Converts small thumbnails and previews and compares the output bytes with values worked out by
 * hand or with an earlier conversion. Thumbnail input is plain bytes holding two 4-bit samples
 * each; preview input is a coded bit stream that PreviewStream assembles from quantisers and row
 * pairs. A test fills a layout, passes it with the data and the fixture's context to a conversion,
 * then reads single samples of the result. Thumbnails need up-to-date colour tables in that
 * context, previews do not. The last test repeats previews in two threads, each with a context of
 * its own.
 */
#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

#include "stream_writer.h"
#include "tarqip.h"

namespace {

using tarqip_test::BitWriter;

// GoogleTest builds a new fixture for each test, so a test may leave its context with stale tables
// without touching the next one.
class SmallPictures : public ::testing::Test {
  protected:
    // A failing ASSERT here keeps the test body from running, but TearDown still runs.
    void SetUp() override {
        context_ = std::make_unique<IpContext>();
        ASSERT_EQ(IpInitIPM(ctx()), IP_OK);
        ASSERT_EQ(IpCalculateColorTables(ctx()), IP_OK);
    }
    void TearDown() override { IpEndIPM(ctx()); }
    IpContext* ctx() { return context_.get(); }

    static IpImageLayout Thumbnail(uint32_t format, uint32_t orientation, int w = 96, int h = 64) {
        return {static_cast<uint16_t>(w),
                static_cast<uint16_t>(h),
                static_cast<uint16_t>(w),
                static_cast<uint16_t>(h),
                format,
                orientation,
                0,
                0,
                0,
                1,
                1};
    }

    // The layout comes by value, so the caller's copy stays as it was. The check is an EXPECT
    // because ASSERT macros only compile in functions returning void.
    std::vector<uint8_t> ConvertThumbnail(const std::vector<uint8_t>& data, IpImageLayout layout) {
        // Format 0 yields one byte per pixel, any other three.
        std::vector<uint8_t> out(layout.cropWidth * layout.cropHeight *
                                 (layout.outputFormat ? 3 : 1));
        EXPECT_EQ(IpConvertThumbnailToRGBEx(ctx(), data.data(), data.size(), out.data(), &layout),
                  IP_OK);
        return out;
    }

    std::unique_ptr<IpContext> context_;
};

// A sample s becomes 16 * s + 8, so 8 gives 136. That is also the value the border counts as,
// which is why averaging at the edges leaves the picture uniform.
TEST_F(SmallPictures, ThumbnailOfAll0x88IsUniform136) {
    const std::vector<uint8_t> data(96 * 64 / 2, 0x88);
    for (uint32_t format : {0u, 1u})
        for (uint32_t orientation : {0u, 1u, 2u, 3u}) {
            std::vector<uint8_t> out = ConvertThumbnail(data, Thumbnail(format, orientation));
            EXPECT_EQ(out, std::vector<uint8_t>(out.size(), 136)) << format << " " << orientation;
        }
}

TEST_F(SmallPictures, GreyThumbnailAveragesTheBorderIn) {
    const std::vector<uint8_t> data(8 * 4 / 2, 0x00);  // every sample 8
    std::vector<uint8_t> out = ConvertThumbnail(data, Thumbnail(0, 0, 8, 4));
    // Each grey output is the sum of four samples shifted right by 2, with 136 for those outside
    // the picture: 160 >> 2 = 40 here, and 288 >> 2 = 72 at the corner below.
    EXPECT_EQ(out[1], (8 + 8 + 136 + 8) >> 2);    // first row: the top border
    EXPECT_EQ(out[7], (8 + 136 + 136 + 8) >> 2);  // and the right one
    EXPECT_EQ(out[8 + 2], 8);                     // second row, inside
    EXPECT_EQ(out[3 * 8 + 0], (136 + 8 + 8 + 136) >> 2);
}

// A missing green of an even row follows the direction without an edge; red
// and blue follow green's local difference.
TEST_F(SmallPictures, ColourThumbnailInterpolation) {
    // Row 0: pixel 0 (R 15, G 8, B 8), pixel 2 (R 15, G 8, B 8); row 1: greens 0.
    const std::vector<uint8_t> data = {0xF8, 0x8F, 0x88, 0x00};
    std::vector<uint8_t> out = ConvertThumbnail(data, Thumbnail(1, 0, 4, 2));
    const uint8_t* pixel1 = &out[1 * 3];  // blue, green, red
    EXPECT_EQ(pixel1[1], 136) << "row neighbours agree, column ones do not";
    // Red is pixel 1's green plus the mean red-minus-green of its two neighbours: 136 + (496 -
    // 272) / 2 = 248. Blue equals green in both, so it stays 136.
    EXPECT_EQ(pixel1[2], 136 + ((248 + 248 - 136 - 136) >> 1));
    EXPECT_EQ(pixel1[0], 136);
}

TEST_F(SmallPictures, ThumbnailOrientations) {
    std::vector<uint8_t> data(96 * 64 / 2);
    // A row takes 48 bytes, and i * 37 alone would repeat its bytes every 16 rows (768 bytes).
    // Adding i / 48 makes every row start with a different byte, so a swapped row shows.
    for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i * 37 + i / 48);
    const int w = 96, h = 64;
    std::vector<uint8_t> upright = ConvertThumbnail(data, Thumbnail(1, 0));
    auto at = [&](int row, int column, int c) { return upright[(row * w + column) * 3 + c]; };
    for (uint32_t orientation : {1u, 2u, 3u}) {
        std::vector<uint8_t> out = ConvertThumbnail(data, Thumbnail(1, orientation));
        // Orientations 1 and 3 swap the sides: 96 rows of 64 pixels.
        const int columns = orientation == 2 ? w : h;
        for (int i = 0; i < (orientation == 2 ? h : w); ++i)
            for (int j = 0; j < columns; ++j)
                for (int c = 0; c < 3; ++c) {
                    // The first output pixel comes from upright row 0, column 95 for orientation
                    // 1, from row 63, column 95 for 2 and from row 63, column 0 for 3.
                    int expected = orientation == 1   ? at(j, w - 1 - i, c)
                                   : orientation == 2 ? at(h - 1 - i, w - 1 - j, c)
                                                      : at(h - 1 - j, i, c);
                    ASSERT_EQ(out[(i * columns + j) * 3 + c], expected) << orientation;
                }
    }
}

TEST_F(SmallPictures, ThumbnailRefusals) {
    const std::vector<uint8_t> data(96 * 64 / 2, 0x88);
    std::vector<uint8_t> out(96 * 64 * 3);
    void (*changes[])(IpImageLayout&) = {
        [](IpImageLayout& l) { l.rowCount = 2; },     [](IpImageLayout& l) { l.firstRow = 2; },
        [](IpImageLayout& l) { l.outputFormat = 3; }, [](IpImageLayout& l) { l.cropWidth = 95; },
        [](IpImageLayout& l) { l.orientation = 4; },  [](IpImageLayout& l) { l.cropWidth = 98; }};
    for (auto change : changes) {
        // A fresh valid layout each time, so only the one change can cause the refusal.
        IpImageLayout layout = Thumbnail(1, 0);
        change(layout);
        EXPECT_EQ(IpConvertThumbnailToRGB(ctx(), data.data(), out.data(), &layout),
                  IP_BAD_ARGUMENT);
    }
    IpImageLayout layout = Thumbnail(1, 0);
    EXPECT_EQ(IpConvertThumbnailToRGBEx(ctx(), data.data(), data.size() - 1, out.data(), &layout),
              IP_BAD_ARGUMENT);
    EXPECT_EQ(IpConvertThumbnailToRGB(ctx(), nullptr, out.data(), &layout), IP_BAD_ARGUMENT);
    // This comes last because it makes the context's colour tables stale; the same valid layout
    // then gets a different error.
    IpInitDisplayCharacteristics(ctx());
    EXPECT_EQ(IpConvertThumbnailToRGB(ctx(), data.data(), out.data(), &layout), IP_TABLES_STALE);
}

constexpr int kPlane = 384, kPlaneRows = 256;

// A preview stream: each row pair with quantisers (q0, q, q2) of which q applies.
std::vector<uint8_t> PreviewStream(int q, int other, const int* rawFirst = nullptr) {
    // Row pairs follow each other bit by bit; none starts on a byte boundary of its own accord.
    BitWriter w;
    for (int k = 0; k < kPlaneRows / 2; ++k) {
        w.Put(other, 6);
        w.Put(q, 6);
        w.Put(other, 6);
        if (k == 0 && rawFirst)
            tarqip_test::PutRawThenFlatRowPair(w, kPlane, rawFirst);
        else
            tarqip_test::PutFlatRowPair(w, kPlane);
    }
    return w.Bytes(3);
}

IpImageLayout Preview(uint32_t format, uint32_t orientation) {
    return {768, 512, kPlane, kPlaneRows, format, orientation, 0, 0, kPlaneRows, 1, 1};
}

TEST_F(SmallPictures, PreviewSecondQuantiserAppliesAndRowZeroGoesLast) {
    std::vector<uint8_t> out(kPlane * kPlaneRows * 3);
    IpImageLayout layout = Preview(0, 0);
    // Quantiser 0 decodes flat blocks to 0 and 16 to 128, so a zero sample shows that the second
    // of the three was used.
    std::vector<uint8_t> zero = PreviewStream(0, 16);
    ASSERT_EQ(IpConvertPreviewToRGBEx(ctx(), zero.data(), zero.size(), out.data(), &layout), IP_OK);
    EXPECT_EQ(out[1000], 0);
    const int raw[4] = {200, 96, 40, 250};
    std::vector<uint8_t> stream = PreviewStream(16, 0, raw);
    ASSERT_EQ(IpConvertPreviewToRGBEx(ctx(), stream.data(), stream.size(), out.data(), &layout),
              IP_OK);
    // Blocks run from right to left, and a raw block holds top right, top left, bottom right,
    // bottom left. So 200 belongs to row 0, column 383, written as the last output row, and
    // decodes to (200 & 248) + 4 = 204; 40 lies one row further and gives 44.
    EXPECT_EQ(out[(kPlaneRows - 1) * kPlane + 383], 204);
    EXPECT_EQ(out[(kPlaneRows - 2) * kPlane + 383], 44);
    EXPECT_EQ(out[100 * kPlane + 50], 128);
    layout = Preview(1, 0);
    ASSERT_EQ(IpConvertPreviewToRGBEx(ctx(), stream.data(), stream.size(), out.data(), &layout),
              IP_OK);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(out[((kPlaneRows - 1) * kPlane + 383) * 3 + c], 204);
}

TEST_F(SmallPictures, PreviewLayoutChecks) {
    std::vector<uint8_t> stream = PreviewStream(16, 16);
    std::vector<uint8_t> out(kPlane * kPlaneRows * 3);
    IpImageLayout layout = Preview(1, 0);
    EXPECT_EQ(IpConvertPreviewToRGB(ctx(), stream.data(), out.data(), &layout), IP_OK);
    layout.cropHeight = 255;
    EXPECT_EQ(IpConvertPreviewToRGB(ctx(), stream.data(), out.data(), &layout), IP_BAD_ARGUMENT);
    layout = Preview(1, 4);
    EXPECT_EQ(IpConvertPreviewToRGB(ctx(), stream.data(), out.data(), &layout), IP_BAD_ARGUMENT);
    layout = {776, 4, 388, 2, 1, 0, 0, 0, 2, 1, 1};
    EXPECT_EQ(IpConvertPreviewToRGB(ctx(), stream.data(), out.data(), &layout), IP_BAD_ARGUMENT);
    EXPECT_EQ(IpConvertPreviewToRGB(ctx(), nullptr, out.data(), &layout), IP_BAD_ARGUMENT);
    // Stale colour tables do not matter to previews.
    layout = Preview(1, 0);
    IpInitCameraColorMatrix(ctx());
    EXPECT_EQ(IpConvertPreviewToRGB(ctx(), stream.data(), out.data(), &layout), IP_OK);
}

// Each preview has its own buffers: two threads with their own contexts.
TEST_F(SmallPictures, PreviewsAtTheSameTime) {
    const int raw[4] = {200, 96, 40, 250};
    // The streams differ in quantiser and first block, so state shared between conversions can
    // show up in the output.
    const std::vector<uint8_t> streams[2] = {PreviewStream(16, 0, raw), PreviewStream(32, 5)};
    std::vector<uint8_t> expected[2];
    // The reference pictures are made one after the other, before any thread starts.
    for (int i = 0; i < 2; ++i) {
        expected[i].resize(kPlane * kPlaneRows);
        IpImageLayout layout = Preview(0, 1);
        ASSERT_EQ(IpConvertPreviewToRGB(ctx(), streams[i].data(), expected[i].data(), &layout),
                  IP_OK);
    }
    bool same[2] = {true, true};
    auto run = [&](int i) {
        IpContext context;
        IpInitIPM(&context);
        std::vector<uint8_t> out(kPlane * kPlaneRows);
        IpImageLayout layout = Preview(0, 1);
        for (int round = 0; round < 40; ++round) {
            IpConvertPreviewToRGB(&context, streams[i].data(), out.data(), &layout);
            // Each thread writes only its own element, which needs no lock, and one mismatch keeps
            // it false for the remaining rounds.
            same[i] = same[i] && out == expected[i];
        }
        IpEndIPM(&context);
    };
    std::thread a(run, 0), b(run, 1);
    // Both joins must precede the checks: they make the flags readable here and keep the captured
    // locals alive while the threads use them.
    a.join();
    b.join();
    EXPECT_TRUE(same[0]);
    EXPECT_TRUE(same[1]);
}

}  // namespace
