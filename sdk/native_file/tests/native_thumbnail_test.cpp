// File thumbnails: the flip between file and output order, and rotations.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "ip_context_fixture.h"
#include "native_file.h"

namespace {

// Builds a thumbnail whose bytes spell out their own position, runs the flip and rotation routines
// on it, and reads the source position back out of the output. PlacedThumbnail makes that input
// and Whole passes it on as the fixed-size view the converter takes. A second group, built on the
// image-library fixture, sends one raw thumbnail through the library at several orientations and
// compares the results with the file converter's turns. The sizes here are those of the upright
// picture; quarter turns exchange them.
constexpr size_t kW = 96, kH = 64;

// Each pixel tells where it came from: row, column, and a marker.
std::vector<uint8_t> PlacedThumbnail() {
    std::vector<uint8_t> t(kNativeThumbnailSize);
    for (size_t r = 0; r < kH; ++r)
        for (size_t c = 0; c < kW; ++c) {
            // Rows stay below 64 and columns below 96, so both fit a byte and neither can equal
            // the marker 0x77 (119). Pixel (10, 20) starts at byte (10 * 96 + 20) * 3 = 2940 and
            // holds 10, 20, 0x77.
            uint8_t* p = &t[(r * kW + c) * 3];
            p[0] = static_cast<uint8_t>(r);
            p[1] = static_cast<uint8_t>(c);
            p[2] = 0x77;
        }
    return t;
}

// Gives a view, not a copy: the vector must hold at least kNativeThumbnailSize bytes and outlive
// the span.
std::span<const uint8_t, kNativeThumbnailSize> Whole(const std::vector<uint8_t>& t) {
    return std::span<const uint8_t, kNativeThumbnailSize>(t.data(), kNativeThumbnailSize);
}

TEST(NativeThumbnail, FlipReversesRowsAndSwapsRedAndBlue) {
    std::vector<uint8_t> t = PlacedThumbnail();
    NativeFlipThumbnail(std::span<uint8_t, kNativeThumbnailSize>(t.data(), kNativeThumbnailSize));
    for (size_t r = 0; r < kH; ++r)
        for (size_t c = 0; c < kW; ++c) {
            const uint8_t* p = &t[(r * kW + c) * 3];
            // The marker moves from the third byte to the first and the row number the other way,
            // while the middle byte stays. Output row 0, column 5 reads 0x77, 5, 63.
            ASSERT_EQ(p[0], 0x77);
            ASSERT_EQ(p[1], c);
            ASSERT_EQ(p[2], kH - 1 - r);
        }
    // The flip is its own inverse, so one routine serves both directions.
    NativeFlipThumbnail(std::span<uint8_t, kNativeThumbnailSize>(t.data(), kNativeThumbnailSize));
    EXPECT_EQ(t, PlacedThumbnail());
}

// Output (i, j) takes the source pixel the image library's thumbnail and
// picture placements give for the same orientation.
TEST(NativeThumbnail, RotationsTurnAsTheImageLibraryDoes) {
    struct Case {
        uint32_t rotation;
        size_t width, height;
    };
    // Quarter turns exchange width and height. Rotation 7 stands for a code outside 0 to 3 and
    // must come out upright.
    const Case cases[] = {{0, 96, 64}, {1, 64, 96}, {2, 96, 64}, {3, 64, 96}, {7, 96, 64}};
    const std::vector<uint8_t> source = PlacedThumbnail();
    for (const Case& c : cases) {
        for (bool colour : {true, false}) {
            SCOPED_TRACE("rotation " + std::to_string(c.rotation) + (colour ? " colour" : " grey"));
            // The spare byte shows an overrun in colour, where the output fills all 18432 bytes.
            // In grey the same value is looked for right after 96 * 64 = 6144 bytes.
            std::vector<uint8_t> out(kNativeThumbnailSize + 1, 0xEE);
            ASSERT_EQ(NativeConvertThumbnail(colour, c.rotation, Whole(source), out), 0);
            size_t bytes = colour ? 3 : 1;
            EXPECT_EQ(out[c.width * c.height * bytes], 0xEE) << "rows follow without gaps";
            for (size_t i = 0; i < c.height; ++i)
                for (size_t j = 0; j < c.width; ++j) {
                    size_t row = i, column = j;
                    // Output (0, 0) comes from row 0, column 95: the top right corner moves to the
                    // top left.
                    if (c.rotation == 1) row = j, column = kW - 1 - i;
                    if (c.rotation == 2) row = kH - 1 - i, column = kW - 1 - j;
                    if (c.rotation == 3) row = kH - 1 - j, column = i;
                    const uint8_t* p = &out[(i * c.width + j) * bytes];
                    if (colour) {
                        ASSERT_EQ(p[0], row) << i << "," << j;
                        ASSERT_EQ(p[2], 0x77);
                    }
                    // Grey output keeps the middle byte of each source pixel, which is the column
                    // here.
                    ASSERT_EQ(p[colour ? 1 : 0], column) << i << "," << j;
                }
        }
    }
}

TEST(NativeThumbnail, HalfTurnIsThePixelSequenceReversed) {
    std::vector<uint8_t> source(kNativeThumbnailSize);
    // Neighbouring bytes differ by 13 or 14 modulo 256, so a swap of channels within a pixel would
    // show as well as a misplaced pixel.
    for (size_t i = 0; i < source.size(); ++i) source[i] = static_cast<uint8_t>(i * 13 + i / 7);
    std::vector<uint8_t> out(kNativeThumbnailSize);
    ASSERT_EQ(NativeConvertThumbnail(true, 2, Whole(source), out), 0);
    for (size_t p = 0; p < kW * kH; ++p)
        ASSERT_TRUE(std::equal(&out[3 * p], &out[3 * p + 3], &source[3 * (kW * kH - 1 - p)])) << p;
}

TEST(NativeThumbnail, DestinationMustHoldTheOutput) {
    const std::vector<uint8_t> source = PlacedThumbnail();
    // Grey needs 6144 bytes and gets exactly that; colour is one byte short of 18432.
    std::vector<uint8_t> grey(kW * kH), colour(kNativeThumbnailSize - 1);
    EXPECT_EQ(NativeConvertThumbnail(false, 1, Whole(source), grey), 0);
    EXPECT_EQ(NativeConvertThumbnail(true, 1, Whole(source), colour), KX_ERR_PARAMETER);
    grey.pop_back();
    EXPECT_EQ(NativeConvertThumbnail(false, 0, Whole(source), grey), KX_ERR_PARAMETER);
}

}  // namespace

namespace {

class LibraryThumbnail : public native_test::IpContextTest {
  protected:
    std::vector<uint8_t> Convert(const std::vector<uint8_t>& raw, uint32_t orientation) {
        IpImageLayout layout{};
        layout.fullWidth = layout.cropWidth = kW;
        layout.fullHeight = layout.cropHeight = kH;
        layout.outputFormat = IP_FORMAT_BGR;
        layout.orientation = orientation;
        layout.firstStrip = layout.lastStrip = 1;
        std::vector<uint8_t> out(kNativeThumbnailSize);
        // A fatal assertion cannot be used in a function that returns a value, so a refusal is
        // recorded and the zeroed buffer is still returned.
        EXPECT_EQ(IpConvertThumbnailToRGBEx(context(), raw.data(), raw.size(), out.data(), &layout),
                  IP_OK);
        return out;
    }
};

// A quarter turn must look the same on the file thumbnail as on the camera
// thumbnail (and the picture) the library turns.
TEST_F(LibraryThumbnail, FileThumbnailTurnsLikeTheLibrarysThumbnail) {
    // The raw thumbnail takes half a byte per pixel, 3072 bytes in all.
    std::vector<uint8_t> raw(kW * kH / 2);
    for (size_t i = 0; i < raw.size(); ++i) raw[i] = static_cast<uint8_t>(i * 37 + i / 48 * 11);
    // Orientation 0 gives the upright picture, which then plays the part of the thumbnail stored
    // in a file.
    const std::vector<uint8_t> upright = Convert(raw, 0);
    for (uint32_t rotation = 1; rotation <= 3; ++rotation) {
        std::vector<uint8_t> turned(kNativeThumbnailSize);
        ASSERT_EQ(NativeConvertThumbnail(true, rotation, Whole(upright), turned), 0);
        EXPECT_EQ(turned, Convert(raw, rotation)) << "rotation " << rotation;
    }
}

}  // namespace
