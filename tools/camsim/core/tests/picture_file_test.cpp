/*
 * Tests the picture readers and the folder content built on them, using files and byte strings
 * made on the spot. The first tests hand bytes straight to ReadPpm and ReadPng, with Bytes and
 * Chunk assembling them. The PictureFolder tests go through real files, written with libpng by
 * WritePng or inline, and read them back with ReadPictureFile or PictureContent. Failing input has
 * to come back as an empty result with a message.
 */
#include "camsim/picture_file.h"

#include <gtest/gtest.h>
#include <png.h>
#include <zlib.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

#include "camsim/picture_content.h"

namespace velmora::camsim {
namespace {

// Copies by the string's length, so zero bytes inside it survive. A bare literal becomes a
// std::string first and would end at its first zero byte.
std::vector<uint8_t> Bytes(const std::string& text) {
    return {text.begin(), text.end()};
}

TEST(PictureFile, ReadsEightAndSixteenBitPpm) {
    std::vector<uint8_t> ppm = Bytes("P6\n# comment\n2 1\n255\n");
    for (uint8_t v : {10, 20, 30, 40, 50, 60}) ppm.push_back(v);
    std::string error;
    auto image = ReadPpm(ppm, &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 2);
    EXPECT_EQ(image->rgb, (std::vector<uint8_t>{10, 20, 30, 40, 50, 60}));

    // Samples above 255 take two bytes, high byte first: 0x80 0x00 is 32768 of 65535 and comes out
    // as 128. Read the other way round it would be 128 of 65535, which is 0.
    std::vector<uint8_t> deep = Bytes("P6 1 1 65535\n");
    for (uint8_t v : {0xFF, 0xFF, 0x80, 0x00, 0x00, 0x00}) deep.push_back(v);
    image = ReadPpm(deep, &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->rgb, (std::vector<uint8_t>{255, 128, 0}));
}

TEST(PictureFile, RefusesBrokenPpm) {
    // In turn: the text variant P3, two of three pixel bytes, zero width, a huge width with no
    // pixels behind it, a zero maximum and a header that stops before its maximum.
    const char* bad[] = {"P3 1 1 255\n1 2 3",   "P6 1 1 255\n\x01\x02",   "P6 0 1 255\n",
                         "P6 99999999 1 255\n", "P6 1 1 0\n\x01\x02\x03", "P6 1 1"};
    for (const char* text : bad) {
        std::string error;
        EXPECT_FALSE(ReadPpm(Bytes(text), &error)) << text;
        EXPECT_FALSE(error.empty());
    }
}

// Writes an RGBA file in which pixel (x, y) is (x, y, 7, 255), so a test can tell from a colour
// which pixel it got. Red and green wrap at 256. The file is closed before the path is returned,
// so callers can read it at once.
std::string WritePng(const std::filesystem::path& path, int width, int height) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    png_set_IHDR(png, info, width, height, 8, PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(static_cast<size_t>(width) * 4);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            row[x * 4] = static_cast<uint8_t>(x);
            row[x * 4 + 1] = static_cast<uint8_t>(y);
            row[x * 4 + 2] = 7;
            row[x * 4 + 3] = 255;
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    return path.string();
}

// Lays out one PNG chunk: length, type, data, checksum, with both numbers high byte first. The
// length counts the data alone, while the CRC covers type and data, so the type goes into body and
// the length does not.
std::vector<uint8_t> Chunk(const char* type, const std::vector<uint8_t>& data) {
    std::vector<uint8_t> out;
    for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<uint8_t>(data.size() >> shift));
    std::vector<uint8_t> body(type, type + 4);
    body.insert(body.end(), data.begin(), data.end());
    out.insert(out.end(), body.begin(), body.end());
    const uLong crc = crc32(0, body.data(), static_cast<uInt>(body.size()));
    for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<uint8_t>(crc >> shift));
    return out;
}

// A 4 x 3 palette picture whose bytes after a text chunk declare a text
// chunk of 1.9 GB: refused from its length, before anything is allocated.
TEST(PictureFile, ChunkLongerThanTheFileIsRefusedUpFront) {
    auto chunk = Chunk;
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    // The text chunk needs its explicit length of 13, since a zero byte separates the 7-letter
    // keyword from the 5-letter text.
    for (const auto& part : {chunk("IHDR", {0, 0, 0, 4, 0, 0, 0, 3, 8, 3, 0, 0, 0}),
                             chunk("PLTE", {0, 0, 0, 255, 0, 0}),
                             chunk("tEXt", Bytes(std::string("Comment\0hello", 13)))})
        png.insert(png.end(), part.begin(), part.end());
    // This length is still below the PNG limit of 2^31 - 1, so only a comparison with the bytes
    // that remain can refuse it.
    const uint8_t hugeText[] = {0x71, 0x00, 0x00, 0x00, 't', 'E', 'X', 't'};
    png.insert(png.end(), std::begin(hugeText), std::end(hugeText));
    // Leaves 20 zero bytes after the chunk type, far fewer than the length promises.
    png.resize(png.size() + 20);
    std::string error;
    EXPECT_FALSE(ReadPng(png, &error));
    // The exact message proves that the length check refused the file, and not some later
    // complaint about the same bytes.
    EXPECT_EQ(error, "PNG: a chunk is longer than the rest of the file");
}

// A 69-byte file declaring 16384 x 16384 RGB: its few bytes of image data
// cannot inflate to that, so it is refused before the picture is allocated.
TEST(PictureFile, HeaderDeclaringMoreThanTheImageDataHoldsIsRefused) {
    // The header asks for 16384 x 16384 x 3 = 805306368 bytes. Deflate expands at most about 1032
    // to 1, so 12 bytes of image data can yield only some 12 KB.
    std::vector<uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    const std::vector<uint8_t> header = {0, 0, 0x40, 0, 0, 0, 0x40, 0, 8, 2, 0, 0, 0};
    const std::vector<uint8_t> data = {0x78, 0x9C, 0x63, 0x60, 0x60, 0x60,
                                       0x00, 0x00, 0x00, 0x04, 0x00, 0x01};
    for (const auto& part : {Chunk("IHDR", header), Chunk("IDAT", data), Chunk("IEND", {})})
        png.insert(png.end(), part.begin(), part.end());
    // 8 for the signature, then 25, 24 and 12 for the chunks, each being 12 bytes plus its data.
    ASSERT_EQ(png.size(), 69u);
    std::string error;
    EXPECT_FALSE(ReadPng(png, &error));
    EXPECT_EQ(error, "PNG: the image data is too short for the picture's declared size");
}

// Gives each test its own folder under the system's temporary directory. The test name in the path
// keeps tests apart when they run at the same time, and TearDown removes the folder even after a
// failed assertion.
class PictureFolder : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = std::filesystem::temp_directory_path() /
               ("camsim-pictures-" +
                std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }
    std::filesystem::path dir_;
};

TEST_F(PictureFolder, PngWithAlphaReadsAsRgb) {
    std::string error;
    auto image = ReadPictureFile(WritePng(dir_ / "a.png", 5, 3), &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->width, 5);
    EXPECT_EQ(image->height, 3);
    // The last pixel of the 5 x 3 picture. An alpha byte left in the data would shift every later
    // pixel and show up here.
    const uint8_t* p = image->Pixel(4, 2);
    EXPECT_EQ(p[0], 4);
    EXPECT_EQ(p[1], 2);
    EXPECT_EQ(p[2], 7);
}

// The most a real file packs (one grey level, best compression) stays
// within the bound on what its image data may declare.
TEST_F(PictureFolder, UniformPictureAtBestCompressionStillReads) {
    const std::filesystem::path path = dir_ / "flat.png";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    png_init_io(png, f);
    // Has to come before the first row is written, as the compressor is set up by then.
    png_set_compression_level(png, 9);
    png_set_IHDR(png, info, 2048, 2048, 8, PNG_COLOR_TYPE_GRAY, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    std::vector<uint8_t> row(2048, 90);
    for (int y = 0; y < 2048; ++y) png_write_row(png, row.data());
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    std::fclose(f);
    // Makes sure the fixture is as dense as intended, under 8389 bytes for 4194304 pixels. A bound
    // worked out from three output bytes per pixel instead of the file's one would refuse this
    // file.
    ASSERT_LT(std::filesystem::file_size(path), 2048u * 2048u / 500u);

    std::string error;
    auto image = ReadPictureFile(path.string(), &error);
    ASSERT_TRUE(image) << error;
    EXPECT_EQ(image->Pixel(2047, 2047)[1], 90);
}

TEST_F(PictureFolder, TruncatedPngIsAnErrorNotACrash) {
    std::string path = WritePng(dir_ / "b.png", 64, 64);
    // The signature and header chunk take 33 bytes, so the cut falls inside the image data and the
    // header still reads well.
    std::filesystem::resize_file(path, 60);
    std::string error;
    EXPECT_FALSE(ReadPictureFile(path, &error));
    // The message has to name the file, so that a bad one can be found in a folder of many.
    EXPECT_NE(error.find("b.png"), std::string::npos);
}

TEST_F(PictureFolder, ContentTakesFilesInNameOrderAndCycles) {
    // Written before 1.ppm, so taking files in order of creation would fail the test.
    WritePng(dir_ / "2.png", 8, 8);
    std::ofstream(dir_ / "1.ppm", std::ios::binary) << "P6 1 1 255\n"
                                                    << std::string("\xC8\x00\x00", 3);
    // Must not take a place in the cycle, or index 2 would not come back to 1.ppm.
    std::ofstream(dir_ / "notes.txt") << "ignored";
    std::string error;
    auto content = PictureContent::Create({dir_.string(), std::nullopt}, &error);
    ASSERT_TRUE(content) << error;
    EXPECT_EQ(content->Picture(0, 4, 4).Pixel(3, 3)[0], 200);  // the red 1.ppm, scaled up
    EXPECT_EQ(content->Picture(1, 4, 4).Pixel(0, 0)[2], 7);    // 2.png
    EXPECT_EQ(content->Picture(2, 4, 4).Pixel(0, 0)[0], 200);  // 1.ppm again

    // The folder exists again but is empty, so Create has to fail for want of pictures and not for
    // a missing folder.
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_);
    EXPECT_FALSE(PictureContent::Create({dir_.string(), std::nullopt}, &error));
}

}  // namespace
}  // namespace velmora::camsim
