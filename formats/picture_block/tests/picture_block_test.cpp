/*
 * Tests the picture block from its size arithmetic up to files on disk. MakeBlock supplies a valid
 * block with all pixels zero, which the tests parse, damage or write out. The file tests work in a
 * directory that SetUp creates and TearDown removes, and the last of them has ImageMagick read the
 * files, so that the format is also judged by a reader that shares no code with the writer.
 */
#include "velmora/picture_block.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;
using namespace velmora;

namespace {

std::vector<uint8_t> MakeBlock(uint32_t width, uint32_t height, uint16_t bits) {
    std::vector<uint8_t> block(kPictureHeaderSize + PictureImageSize(width, height, bits));
    InitPictureHeader(block.data(), width, height, bits);
    return block;
}

std::vector<uint8_t> ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Returns standard output only and drops the exit status. A pipe that can't be opened gives an
// empty string. Callers add 2>&1 where an error text should show up in the failure message.
std::string RunCommand(const std::string& command) {
    std::string out;
    FILE* pipe = ::popen(command.c_str(), "r");
    if (!pipe) return out;
    std::array<char, 256> buffer{};
    while (fgets(buffer.data(), buffer.size(), pipe)) out += buffer.data();
    ::pclose(pipe);
    return out;
}

struct Shape {
    uint32_t width, height;
    uint16_t bits;
    uint32_t imageSize;
};

TEST(PictureBlock, ImageSizeRoundsRowsToFourPixels) {
    // The sizes are literals, so they check the formula independently: 1x1 at 32 bits is a row of
    // 4 pixels, 4 * 4 = 16 bytes.
    const Shape shapes[] = {
        {96, 64, 24, 18432}, {50, 10, 24, 1560},      {50, 10, 8, 520},
        {1, 1, 32, 16},      {768, 512, 24, 1179648},
    };
    for (const auto& s : shapes) {
        EXPECT_EQ(PictureImageSize(s.width, s.height, s.bits), s.imageSize)
            << s.width << "x" << s.height;
        auto block = MakeBlock(s.width, s.height, s.bits);
        auto view = ParsePictureBlock(block);
        ASSERT_TRUE(view);
        EXPECT_EQ(view->imageSize, s.imageSize);
        // Three bytes of the file size field are enough here: the largest total, 1179726, is below
        // 2^24.
        EXPECT_EQ(block[2] | (block[3] << 8) | (block[4] << 16), 78 + s.imageSize);
    }
    EXPECT_EQ(PictureImageSize(10, 10, 16), 0u);
    // 65536 * 4 * 65536 is 2^34 bytes, too many for the 32-bit size.
    EXPECT_EQ(PictureImageSize(0x10000, 0x10000, 32), 0u);
}

TEST(PictureBlock, RejectsBlocksThatDoNotMatchTheirBuffer) {
    auto block = MakeBlock(96, 64, 24);
    // One byte short leaves 18431 bytes for 18432 bytes of pixels; 40 bytes do not even hold the
    // header.
    EXPECT_FALSE(ParsePictureBlock(std::span(block).first(block.size() - 1)));
    EXPECT_FALSE(ParsePictureBlock(std::span(block).first(40)));
    auto badType = block;
    badType[0] = 'X';
    EXPECT_FALSE(ParsePictureBlock(badType));
    auto badSize = block;
    badSize[34] ^= 1;  // image size disagrees with the shape
    EXPECT_FALSE(ParsePictureBlock(badSize));
}

class PictureFileTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The process id keeps test processes running at the same time out of each other's files.
        dir_ = fs::temp_directory_path() / ("picture-block-" + std::to_string(::getpid()));
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    fs::path dir_;
};

TEST_F(PictureFileTest, ShortFormHas26ByteHeader) {
    auto block = MakeBlock(96, 64, 24);
    auto path = dir_ / "short.bmp";
    ASSERT_EQ(WritePictureFile(path, block, BmpForm::kShort26), 1);
    auto file = ReadFile(path);
    // 26 header bytes plus 18432 pixel bytes. The assertion also stops the test before a shorter
    // file is indexed below.
    ASSERT_EQ(file.size(), 18458u);
    EXPECT_EQ(file[10], 26);
    EXPECT_EQ(file[14], 12);
    EXPECT_TRUE(std::equal(file.begin() + 26, file.end(), block.begin() + 78));
}

TEST_F(PictureFileTest, FullFormIsTheBlockUnchangedAndReplacesOldFile) {
    auto block = MakeBlock(96, 64, 24);
    // Lies 22 bytes into the pixels, so the comparison covers more than zeros there.
    block[100] = 0x5A;
    auto path = dir_ / "full.bmp";
    // The temporary stream closes at the end of this statement, so the old content is on file
    // before the write.
    std::ofstream(path) << "previous content";
    ASSERT_EQ(WritePictureFile(path, block, BmpForm::kFull78), 1);
    EXPECT_EQ(ReadFile(path), block);
}

TEST_F(PictureFileTest, CreateNewModeKeepsExistingFile) {
    auto path = dir_ / "keep.bmp";
    std::ofstream(path) << "previous content";
    EXPECT_EQ(
        WritePictureFile(path, MakeBlock(4, 4, 24), BmpForm::kFull78, AtomicWriteMode::kCreateNew),
        0);
    // The old text is 16 characters long; the new picture would have been 78 + 48 = 126 bytes.
    EXPECT_EQ(ReadFile(path).size(), 16u);
}

// Other programs must read both forms, in colour and grey, with the pixels
// where we put them.
TEST_F(PictureFileTest, ImageMagickReadsBothFormsWithRightPixels) {
    if (RunCommand("command -v convert").empty()) GTEST_SKIP() << "ImageMagick not installed";
    for (uint16_t bits : {24, 8}) {
        for (BmpForm form : {BmpForm::kFull78, BmpForm::kShort26}) {
            auto block = MakeBlock(8, 4, bits);
            // Bottom row first: make the top-left pixel (last row in the
            // buffer) stand out.
            size_t bytesPerPixel = bits / 8;
            // Row 3 of 4 is the last in the buffer and the top on screen. A width of 8 needs no
            // padding, so the row starts at 78 + 72 = 150 in colour and at 78 + 24 = 102 in grey.
            size_t topRow = kPictureHeaderSize + 3 * 8 * bytesPerPixel;
            for (size_t b = 0; b < bytesPerPixel; ++b)
                block[topRow + b] = static_cast<uint8_t>(200 + b);
            auto path = dir_ / ("p" + std::to_string(bits) +
                                (form == BmpForm::kFull78 ? "a" : "b") + ".bmp");
            ASSERT_EQ(WritePictureFile(path, block, form), 1);
            std::string info = RunCommand("identify -format '%w %h' " + path.string() + " 2>&1");
            EXPECT_EQ(info, "8 4") << path;
            // ImageMagick reads the colour table of the 64-byte header form
            // with 3-byte entries, against the format's 4-byte entries, so
            // its grey values are off there; size and depth still count.
            if (bits == 8 && form == BmpForm::kFull78) continue;
            std::string pixel =
                RunCommand("convert " + path.string() + " -crop 1x1+0+0 -depth 8 txt:- 2>&1");
            // Pixels are stored blue, green, red, so the bytes 200, 201, 202 read back with red
            // first. The grey index 200 goes through the file's colour table to three equal
            // values.
            std::string expected = bits == 24 ? "(202,201,200)" : "(200,200,200)";
            EXPECT_NE(pixel.find(expected), std::string::npos) << path << ": " << pixel;
            // The neighbour must still be black, which shows that the marked pixel did not spill
            // over or shift to the right.
            std::string other =
                RunCommand("convert " + path.string() + " -crop 1x1+1+0 -depth 8 txt:- 2>&1");
            EXPECT_NE(other.find("(0,0,0)"), std::string::npos) << path << ": " << other;
        }
    }
}

}  // namespace
