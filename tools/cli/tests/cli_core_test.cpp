/*
 * Checks the tool's building blocks in-process, without a camera: picture selections, file name
 * templates, written times, the progress line, picture encoding and the writing of files. Most of
 * the parsing tests run a table of cases and name the failing input. The picture tests build tiny
 * pictures with known corner bytes, pass them through the encoders and look for those bytes at
 * computed positions. The file tests share one scratch directory, which is removed before and
 * after each of them.
 */
#include <gtest/gtest.h>
#include <png.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "camera_time.h"
#include "decoded_picture.h"
#include "file_name_template.h"
#include "picture_output.h"
#include "picture_range.h"
#include "png_encoder.h"
#include "progress_bar.h"

using namespace velmora;
using namespace velmora::cli;

namespace {

TEST(PictureRange, SelectsPictures) {
    struct Case {
        const char* text;
        int count;
        std::vector<int> pictures;
    };
    // The result is sorted and free of duplicates whatever the order typed: "5,1-2,2" gives 1, 2,
    // 5. "all" on an empty camera is an empty selection, not an error.
    const Case cases[] = {
        {"all", 4, {1, 2, 3, 4}},  {"all", 0, {}},  {"3", 5, {3}}, {"2-4", 5, {2, 3, 4}},
        {"5,1-2,2", 5, {1, 2, 5}}, {"1-1", 1, {1}},
    };
    for (const auto& c : cases) {
        auto result = ParsePictureRange(c.text, c.count);
        ASSERT_TRUE(std::holds_alternative<std::vector<int>>(result)) << c.text;
        EXPECT_EQ(std::get<std::vector<int>>(result), c.pictures) << c.text;
    }
}

TEST(PictureRange, RefusesBadSelections) {
    // A range that reaches past the last picture is refused and not clipped, so "2-9" with 5
    // pictures gives an error instead of 2 to 5. Open ends, empty items and blanks are refused
    // too.
    const std::pair<const char*, int> cases[] = {
        {"", 5},     {"0", 5},  {"6", 5}, {"4-2", 5}, {"1-", 5},  {"-3", 5},
        {"1,,2", 5}, {"1,", 5}, {"x", 5}, {"2-9", 5}, {"1 2", 5},
    };
    for (const auto& [text, count] : cases)
        EXPECT_TRUE(std::holds_alternative<RangeError>(ParsePictureRange(text, count)))
            << "'" << text << "'";
}

TEST(FileNameTemplate, ReplacesEachPercentByOneDigit) {
    // Digits are filled from the right, so 42 in four places is 0042, and 123 in two places loses
    // its hundreds and becomes 23. Places need not be adjacent: 37 in "a%b%" puts 3 in the first
    // and 7 in the second.
    EXPECT_EQ(ExpandFileNameTemplate("vlm%%%%", 42), "vlm0042");
    EXPECT_EQ(ExpandFileNameTemplate("vlm%%", 123), "vlm23");
    EXPECT_EQ(ExpandFileNameTemplate("a%b%", 37), "a3b7");
    EXPECT_EQ(ExpandFileNameTemplate("photo", 9), "photo");
    // Two digit places reach 99 and four reach 9999. A template without a place gives the same
    // name for every index, and its largest index is 1.
    EXPECT_EQ(LargestTemplateIndex("vlm%%"), 99u);
    EXPECT_EQ(LargestTemplateIndex("vlm%%%%"), 9999u);
    EXPECT_EQ(LargestTemplateIndex("photo"), 1u);
}

// A '%' before Y m d H M S is a field of the capture time; every other '%'
// (also one before another letter, and the first of "%%Y") stays a digit.
TEST(FileNameTemplate, TakesTheCaptureTimesFields) {
    const CameraTime taken{1999, 12, 28, 12, 20, 0};
    struct Case {
        const char* pattern;
        uint32_t index;
        const char* name;
    };
    // In "%%Y" with index 7 the first '%' becomes the digit 7 and "%Y" the year, hence 71999. In
    // "%S%" the seconds give 00 and the last '%' the index 5, hence 005.
    const Case cases[] = {
        {"%Y%m%d-%H%M%S_%%", 2, "19991228-122000_02"},
        {"%%Y", 7, "71999"},
        {"img%x%", 42, "img4x2"},
        {"%S%", 5, "005"},
        {"%", 3, "3"},
        {"x%Y", 0, "x1999"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ExpandFileNameTemplate(c.pattern, c.index, taken).value_or("(none)"), c.name)
            << c.pattern;
    }
    EXPECT_TRUE(TemplateUsesCaptureTime("a%d"));
    EXPECT_FALSE(TemplateUsesCaptureTime("vlm%%%%"));
    EXPECT_FALSE(TemplateUsesCaptureTime("a%"));
    // A time field without a capture time yields no name at all, rather than a name with a gap.
    EXPECT_FALSE(ExpandFileNameTemplate("%H", 1).has_value());
    // Only the two digit places count towards the index; the year field does not widen it.
    EXPECT_EQ(LargestTemplateIndex("%Y%%"), 99u);
}

TEST(CameraTime, ParsesWrittenTimesStrictly) {
    struct Case {
        const char* text;
        bool valid;
        CameraTime want;
    };
    // Leading zeros and the seconds may be left out, and missing seconds count as 0. A separator
    // with nothing after it, a sign, a leading blank or trailing text makes the whole time
    // invalid, as does a month 13 or an hour 24.
    const Case cases[] = {
        {"2026-12-22 14:05:07", true, {2026, 12, 22, 14, 5, 7}},
        {"2026-12-22T14:05", true, {2026, 12, 22, 14, 5, 0}},
        {"2026-1-2T3:04", true, {2026, 1, 2, 3, 4, 0}},
        {"2026-12-22 14:05:", false, {}},
        {"2026-12-22 14:05:07x", false, {}},
        {"2026-12-22_14:05", false, {}},
        {"2026-+1-22 14:05", false, {}},  // signs
        {" 2026-12-22 14:05", false, {}},
        {"2026-12-22 -1:05", false, {}},
        {"20261-12-22 14:05", false, {}},
        {"2026-13-22 14:05", false, {}},
        {"2026-12-22 24:00", false, {}},
        {"", false, {}},
    };
    for (const Case& c : cases) {
        auto time = ParseCameraTime(c.text);
        ASSERT_EQ(time.has_value(), c.valid) << c.text;
        if (!c.valid) continue;
        EXPECT_EQ(FormatCameraTime(*time), FormatCameraTime(c.want)) << c.text;
    }
}

TEST(ProgressBar, ShowsPercentBytesRateAndTimeLeft) {
    // 20480 of 40960 bytes in 2.0 seconds is 20 KiB at 10 KiB/s; the other 20 KiB need 2 more
    // seconds, shown as 0:02.
    std::string line = ProgressBar::Format("picture 3", 2, 5, 50, 20480, 40960, 2.0);
    EXPECT_NE(line.find("[2/5] picture 3"), std::string::npos) << line;
    EXPECT_NE(line.find(" 50%"), std::string::npos) << line;
    EXPECT_NE(line.find("20.0 KiB / 40.0 KiB"), std::string::npos) << line;
    EXPECT_NE(line.find("10.0 KiB/s"), std::string::npos) << line;
    EXPECT_NE(line.find("0:02 left"), std::string::npos) << line;
    // With a total of 0 bytes the size and rate are left out altogether.
    EXPECT_EQ(ProgressBar::Format("x", 1, 1, 100, 0, 0, 1.0).find("KiB"), std::string::npos);
}

// Decodes PNG bytes with libpng and returns RGB (or grey) rows top-down.
std::vector<uint8_t> DecodePng(const std::vector<uint8_t>& bytes, png_uint_32* width,
                               png_uint_32* height, int* colorType) {
    // libpng's simplified reader needs a zeroed structure with the version set before the first
    // call.
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    EXPECT_TRUE(png_image_begin_read_from_memory(&image, bytes.data(), bytes.size()));
    *width = image.width;
    *height = image.height;
    *colorType = (image.format & PNG_FORMAT_FLAG_COLOR) ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_GRAY;
    // The buffer can be sized only now, as the macro uses the width, height and format that the
    // call above read from the header. The stride 0 below asks for rows without padding.
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    EXPECT_TRUE(png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr));
    return pixels;
}

// A 5 x 2 picture (a width BMP pads) whose top-left pixel is blue 10,
// green 20, red 30 and bottom-right pixel blue 1, green 2, red 3, in the
// decoder's rows of either order.
DecodedPicture Corners(RowOrder order) {
    // A row is 5 * 3 = 15 bytes, so the second stored row starts at 15. Which of the two is the
    // top one depends on the order; byte 12 of a row starts its fifth and last pixel.
    std::vector<uint8_t> rows(5 * 2 * 3, 0);
    uint8_t* top = rows.data() + (order == RowOrder::kTopDown ? 0 : 15);
    uint8_t* bottom = rows.data() + (order == RowOrder::kTopDown ? 15 : 0);
    top[0] = 10, top[1] = 20, top[2] = 30;
    bottom[12] = 1, bottom[13] = 2, bottom[14] = 3;
    return *DecodedPicture::FromRows(std::move(rows), 5, 2, 3, order);
}

TEST(PngEncoder, TurnsDecoderRowsIntoTopDownRgb) {
    for (RowOrder order : {RowOrder::kBottomUp, RowOrder::kTopDown}) {
        SCOPED_TRACE(order == RowOrder::kTopDown ? "top-down" : "bottom-up");
        auto png = EncodePng(Corners(order));
        ASSERT_TRUE(png);
        png_uint_32 width = 0, height = 0;
        int colorType = 0;
        auto rgb = DecodePng(*png, &width, &height, &colorType);
        ASSERT_EQ(width, 5u);
        ASSERT_EQ(height, 2u);
        EXPECT_EQ(colorType, PNG_COLOR_TYPE_RGB);
        // The stored bytes 10, 20, 30 must come out reversed as 30, 20, 10, since PNG wants red
        // first.
        EXPECT_EQ(rgb[0], 30);
        EXPECT_EQ(rgb[1], 20);
        EXPECT_EQ(rgb[2], 10);
        // Second row, fifth pixel: (5 + 4) * 3 = 27 is the start of the last pixel.
        EXPECT_EQ(rgb[(5 + 4) * 3], 3);
        EXPECT_EQ(rgb[(5 + 4) * 3 + 2], 1);
    }
}

// The BMP file of either row order is the picture block's layout: bottom-up
// rows padded to 4 pixels.
TEST(DecodedPicture, BmpFileHasTheBlockLayout) {
    for (RowOrder order : {RowOrder::kBottomUp, RowOrder::kTopDown}) {
        SCOPED_TRACE(order == RowOrder::kTopDown ? "top-down" : "bottom-up");
        const BmpFileParts bmp = BmpFileOf(Corners(order), BmpForm::kFull78);
        ASSERT_EQ(bmp.header.size(), kPictureHeaderSize);
        std::vector<uint8_t> block = bmp.header;
        block.insert(block.end(), bmp.pixelData.begin(), bmp.pixelData.end());
        auto view = ParsePictureBlock(block);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->width, 5u);
        EXPECT_EQ(view->bitCount, 24);
        // Five pixels are padded to 8, so each row takes 8 * 3 = 24 bytes and the two rows 48.
        ASSERT_EQ(bmp.pixelData.size(), 2u * 8 * 3);
        const uint8_t* bottom = bmp.pixelData.data();
        const uint8_t* top = bottom + 8 * 3;
        EXPECT_EQ(top[0], 10);
        EXPECT_EQ(top[2], 30);
        EXPECT_EQ(bottom[12], 1);
        EXPECT_EQ(bottom[14], 3);
    }
}

TEST(DecodedPicture, RefusesRowsThatDoNotMakeThePicture) {
    struct Case {
        const char* what;
        size_t bytes;
        uint32_t width, height, bytesPerPixel;
    };
    // Each case breaks one rule. The four-byte case has a buffer of matching size, so the pixel
    // depth alone must refuse it. In the last case width times height is 2^32, which would wrap to
    // 0 in 32-bit arithmetic.
    const Case cases[] = {
        {"one byte short", 4 * 3 * 3 - 1, 4, 3, 3},
        {"four bytes per pixel", 4 * 3 * 4, 4, 3, 4},
        {"no width", 12, 0, 3, 3},
        {"no height", 12, 4, 0, 3},
        {"too large for a BMP file", 16, 0x10000, 0x10000, 3},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(DecodedPicture::FromRows(std::vector<uint8_t>(c.bytes), c.width, c.height,
                                              c.bytesPerPixel, RowOrder::kBottomUp))
            << c.what;
    EXPECT_TRUE(DecodedPicture::FromRows(std::vector<uint8_t>(4 * 3), 4, 3, 1, RowOrder::kTopDown));
}

TEST(PngEncoder, KeepsGreyPicturesGrey) {
    std::vector<uint8_t> rows(3, 0);
    rows[2] = 77;
    auto png = EncodePng(*DecodedPicture::FromRows(rows, 3, 1, 1, RowOrder::kBottomUp));
    ASSERT_TRUE(png);
    png_uint_32 width = 0, height = 0;
    int colorType = 0;
    auto grey = DecodePng(*png, &width, &height, &colorType);
    EXPECT_EQ(colorType, PNG_COLOR_TYPE_GRAY);
    // One byte per pixel shows that the grey row was not widened to three channels.
    ASSERT_EQ(grey.size(), 3u);
    EXPECT_EQ(grey[2], 77);
}

}  // namespace

namespace {

class PictureOutputTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test programs that run at the same time out of each other's
        // directory.
        dir_ =
            std::filesystem::temp_directory_path() / ("cli-output-" + std::to_string(::getpid()));
        std::filesystem::remove_all(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

DecodedPicture SmallPicture() {
    // Four pixels need no row padding, so the pixel data is exactly 4 * 2 * 3 = 24 bytes, which
    // the file sizes below rely on.
    return *DecodedPicture::FromRows(std::vector<uint8_t>(4 * 2 * 3), 4, 2, 3, RowOrder::kBottomUp);
}

TEST_F(PictureOutputTest, PoliciesForExistingFiles) {
    ASSERT_EQ(EnsureOutputDirectory((dir_ / "a/b").string()), "");
    std::string path = OutputPath((dir_ / "a/b").string(), "vlm0001", OutputFormat::kBmp);
    EXPECT_EQ(path, (dir_ / "a/b/vlm0001.bmp").string());
    const DecodedPicture picture = SmallPicture();
    // The order matters: this write creates the file that the later ones find in their way.
    EXPECT_EQ(WritePicture(path, picture, OutputFormat::kBmp, ExistingFilePolicy::kRefuse).kind,
              OutputResult::Kind::kWritten);
    EXPECT_EQ(WritePicture(path, picture, OutputFormat::kBmp, ExistingFilePolicy::kRefuse).kind,
              OutputResult::Kind::kExists);
    EXPECT_EQ(WritePicture(path, picture, OutputFormat::kBmp, ExistingFilePolicy::kSkip).kind,
              OutputResult::Kind::kSkipped);
    EXPECT_EQ(std::filesystem::file_size(path), 78u + 24u);
    EXPECT_EQ(
        WritePicture(path, picture, OutputFormat::kBmp26, ExistingFilePolicy::kOverwrite).kind,
        OutputResult::Kind::kWritten);
    // The shorter header makes 50 bytes where 102 stood before, so this also shows that nothing of
    // the old file is left at the end.
    EXPECT_EQ(std::filesystem::file_size(path), 26u + 24u);
}

TEST_F(PictureOutputTest, DirectoryThatIsAFileIsReported) {
    // SetUp only clears the directory away; it has to exist before a file can be put in it.
    std::filesystem::create_directories(dir_);
    std::ofstream((dir_ / "file").string()) << "x";
    EXPECT_NE(EnsureOutputDirectory((dir_ / "file").string()), "");
}

}  // namespace

namespace {

TEST(OutputFormats, ParsesListsAndRefusesSharedExtensions) {
    using F = OutputFormat;
    EXPECT_EQ(ParseOutputFormats("png"), (std::vector<F>{F::kPng}));
    EXPECT_EQ(ParseOutputFormats("bmp,png,qpx"), (std::vector<F>{F::kBmp, F::kPng, F::kQpx}));
    EXPECT_EQ(ParseOutputFormats("bmp26"), (std::vector<F>{F::kBmp26}));
    // The last case is refused although both formats are known, because both would write the same
    // .bmp file. An empty item, a repeated format and an unknown one are refused as well.
    for (const char* bad : {"", "gif", "bmp,", ",png", "png,png", "bmp,bmp26"})
        EXPECT_FALSE(ParseOutputFormats(bad)) << bad;
}

}  // namespace
