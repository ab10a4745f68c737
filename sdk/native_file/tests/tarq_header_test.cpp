// The Tarq writer's byte layout, entry by entry, and its text rules.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "file_bytes.h"
#include "native_file.h"
#include "native_samples.h"
#include "tarq_header_layout.h"

namespace {

using namespace native_test;

// Writes complete Tarq files from sample camera records and checks the bytes at absolute offsets.
// The layout is a chain: the file header at 0, IFD0 at 8 with its data behind it, the SubIFD at
// 624 or later, the camera IFD 540 bytes after that, and the thumbnail at 1280. Entry fields are
// reached as directory start + 2 + 12 * index, with the count at +4 and the value at +8, so adding
// or reordering a tag shifts the indexes used throughout. Later tests vary texts, quality and
// orientation and look only at the fields these affect.
std::vector<uint8_t> SampleFile() {
    return CompleteTarqFile(SampleHeader(), SampleStatus(), Settings(1, 1, 1));
}

TEST(TarqHeader, DirectoriesHoldTheTabledEntriesAtTheirOffsets) {
    std::vector<uint8_t> f = SampleFile();
    // The length is given because the signature contains zero bytes: big-endian TIFF, number 42,
    // first directory at 8.
    EXPECT_EQ(std::memcmp(f.data(), "MM\x00\x2A\x00\x00\x00\x08", 8), 0);
    // SHORT values stand in the high half of the four-byte value field, hence 96 << 16. With 34
    // entries the directory ends at 8 + 2 + 34 * 12 + 4 = 422, where the first data item begins.
    ExpectDirectory(f, 8,
                    {{254, 4, 1, 1},          {256, 3, 1, 96 << 16},  {257, 3, 1, 64 << 16},
                     {258, 3, 3, 422},        {259, 3, 1, 1 << 16},   {262, 3, 1, 2 << 16},
                     {270, 2, 8, 428},        {271, 2, 15, 436},      {272, 2, 30, 452},
                     {273, 4, 1, 1280},       {274, 3, 1, 8 << 16},   {277, 4, 1, 3},
                     {278, 4, 1, 64},         {279, 4, 1, 18432},     {282, 5, 1, 482},
                     {283, 5, 1, 490},        {284, 3, 1, 1 << 16},   {296, 3, 1, 2 << 16},
                     {305, 2, 14, 498},       {306, 2, 20, 512},      {330, 4, 1, 624},
                     {33423, 2, 5, 532},      {33424, 4, 1, 1164},    {33432, 2, 11, 538},
                     {33434, 5, 1, 550},      {33437, 5, 1, 558},     {34850, 3, 1, 1 << 16},
                     {34859, 3, 1, 10 << 16}, {37382, 5, 1, 566},     {37385, 3, 1, 9 << 16},
                     {37386, 5, 1, 574},      {37393, 3, 1, 7 << 16}, {37398, 1, 4, 0x00090000},
                     {37399, 3, 1, 2 << 16}});
    // The image data starts at 1280 + 18432 = 19712, right behind the thumbnail. Twenty entries
    // end at 624 + 2 + 240 + 4 = 870, the place of the first resolution value.
    ExpectDirectory(f, 624,
                    {{254, 4, 1, 0},
                     {256, 3, 1, 756u << 16},
                     {257, 3, 1, 504u << 16},
                     {258, 3, 1, 8 << 16},
                     {259, 3, 1, 32867u << 16},
                     {262, 3, 1, 32803u << 16},
                     {273, 4, 1, 19712},
                     {274, 3, 1, 8 << 16},
                     {277, 3, 1, 1 << 16},
                     {278, 3, 1, 504u << 16},
                     {279, 4, 1, 40000},
                     {282, 5, 1, 870},
                     {283, 5, 1, 878},
                     {284, 3, 1, 1 << 16},
                     {296, 3, 1, 2 << 16},
                     {33421, 3, 2, 0x00020002},
                     {33422, 1, 4, 0x01000201},
                     {33425, 7, 174, 886},
                     {37122, 5, 1, 1060},
                     {37400, 10, 12, 1068}});
    // BYTE values fill the field from its first byte, so 0x5A reads as 0x5A000000. Six entries end
    // at 1164 + 2 + 72 + 4 = 1242, where the three rationals follow.
    ExpectDirectory(f, 1164,
                    {{0, 1, 4, 0x01000000},
                     {1, 5, 1, 1242},
                     {2, 1, 1, 0x01000000},
                     {3, 5, 1, 1250},
                     {4, 5, 1, 1258},
                     {5, 1, 1, 0x5A000000}});
}

TEST(TarqHeader, DataItemsHoldTheValues) {
    std::vector<uint8_t> f = SampleFile();
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(U16(f, 422 + 2 * i), 8);
    EXPECT_EQ(Text(f, 428), "Harbour");
    EXPECT_EQ(Text(f, 436), "Halvex Company");
    // 14 characters and a NUL make 15 bytes from 436, ending at 451; one zero byte brings the next
    // text to the even offset 452. The entry's count stays 15.
    EXPECT_EQ(f[451], 0) << "odd text evened";
    EXPECT_EQ(Text(f, 452), "Halvex Lumeo Tarq Zoom Camera");
    EXPECT_EQ(Text(f, 498), "TARQ.DLL V1.0");
    EXPECT_EQ(Text(f, 532), "Weak");
    EXPECT_EQ(Text(f, 538), "Kenji Sato");
    const std::vector<std::tuple<size_t, uint32_t, uint32_t>> rationals = {
        {482, 72, 1},      {490, 72, 1},        {550, 16670, 1000000}, {558, 28, 10},
        {566, 5000, 1000}, {574, 61, 1},        {870, 72, 1},          {878, 72, 1},
        {1060, 152, 100},  {1242, 11500, 1000}, {1250, 12000, 1000},   {1258, 3500, 1000}};
    // Each rational is a numerator followed by its denominator, four bytes apart. Both are
    // compared, because an equal ratio in other terms would still change the file.
    for (auto [at, numerator, denominator] : rationals) {
        EXPECT_EQ(U32(f, at), numerator) << "at " << at;
        EXPECT_EQ(U32(f, at + 4), denominator) << "at " << at;
    }
    Table table = SampleTable();
    EXPECT_EQ(std::memcmp(&f[886], table.data(), table.size()), 0);
    TarqRationalMatrix matrix = SampleRationalMatrix();
    for (size_t i = 0; i < matrix.size(); ++i) {
        // Matrix entries have TIFF type 10, signed rationals, so the unsigned words are converted
        // before the comparison.
        EXPECT_EQ(static_cast<int32_t>(U32(f, 1068 + 8 * i)), matrix[i].numerator);
        EXPECT_EQ(static_cast<int32_t>(U32(f, 1072 + 8 * i)), matrix[i].denominator);
    }
    // The last camera rational starts at 1258 and ends at 1266, which leaves 14 bytes before the
    // thumbnail.
    for (size_t i = 1266; i < 1280; ++i) EXPECT_EQ(f[i], 0) << "unused header byte " << i;
}

TEST(TarqHeader, OwnerAndDescriptionTexts) {
    struct Case {
        const char* owner;
        const char* description;
        uint32_t ownerCount;
        bool ownerPadded;
        uint32_t descriptionCount;
        bool descriptionInline;
    };
    const Case cases[] = {
        {"", "Harbour", 7, true, 8, false},      // "(NULL)" for an empty owner
        {"Aiko", "Harbour", 5, true, 8, false},  // length + NUL odd: one zero byte follows
        {"Kenji", "Sea", 6, false, 4, true},     // 3 characters stand inline
        {"Kenji", "", 6, false, 1, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("owner '") + c.owner + "' description '" + c.description + "'");
        TarqPictureHeader h = SampleHeader();
        // Clearing the whole field first keeps the tail of the sample text from showing behind a
        // shorter description.
        std::memset(h.description, 0, sizeof h.description);
        std::memcpy(h.description, c.description, std::strlen(c.description));
        std::vector<uint8_t> f = CompleteTarqFile(h, SampleStatus(c.owner), Settings(1, 0, 0));
        // Entry 6 is the description, tag 270. Its count includes the NUL, so "Harbour" gives 8
        // and an empty text gives 1.
        EXPECT_EQ(U32(f, 8 + 2 + 12 * 6 + 4), c.descriptionCount);
        uint32_t descriptionField = U32(f, 8 + 2 + 12 * 6 + 8);
        if (c.descriptionInline) {
            // Texts of up to four bytes with their NUL stand in the value field itself, so reading
            // that field as an offset would lead nowhere. The comparison covers the NUL too.
            EXPECT_EQ(std::memcmp(&f[8 + 2 + 12 * 6 + 8], c.description, c.descriptionCount), 0);
        } else {
            EXPECT_EQ(Text(f, descriptionField), c.description);
        }
        // Entry 23 is the owner, tag 33432; the tag check guards the index before the fields are
        // read.
        size_t ownerEntry = 8 + 2 + 12 * 23;
        ASSERT_EQ(U16(f, ownerEntry), 33432);
        EXPECT_EQ(U32(f, ownerEntry + 4), c.ownerCount);
        uint32_t ownerAt = U32(f, ownerEntry + 8);
        EXPECT_EQ(Text(f, ownerAt), *c.owner ? c.owner : "(NULL)");
        if (c.ownerPadded) {
            EXPECT_EQ(f[ownerAt + c.ownerCount], 0);
        }
        // Adding 20 reaches the value field of the following entry, one entry of 12 bytes plus 8.
        // Its rational lies directly behind the owner text, so it shows the padding: "Aiko" takes
        // 5 bytes and one zero byte.
        EXPECT_EQ(U32(f, ownerEntry + 20), ownerAt + c.ownerCount + (c.ownerPadded ? 1 : 0))
            << "next data item follows at an even offset";
        // These texts are short enough for the IFD0 data to end before 624, so the SubIFD keeps
        // its usual place.
        EXPECT_EQ(U32(f, 8 + 2 + 12 * 20 + 8), 624u) << "SubIFD";
    }
}

TEST(TarqHeader, UnterminatedCameraTextsAreBoundedByTheirFields) {
    TarqPictureHeader h = SampleHeader();
    std::memset(h.description, 'D', sizeof h.description);  // no terminator
    Status status = SampleStatus(std::string(32, 'O'));
    // The owner field is 32 bytes long and full. A read that stopped only at a NUL would pick up
    // this X.
    status[112] = 'X';  // the byte after the owner text
    std::vector<uint8_t> f = CompleteTarqFile(h, status, Settings(1, 0, 0));
    // Eight characters from the field plus the NUL the writer adds.
    EXPECT_EQ(U32(f, 8 + 2 + 12 * 6 + 4), 9u);
    EXPECT_EQ(Text(f, U32(f, 8 + 2 + 12 * 6 + 8)), std::string(8, 'D'));
    EXPECT_EQ(Text(f, U32(f, 8 + 2 + 12 * 23 + 8)), std::string(32, 'O'));
    EXPECT_EQ(U32(f, 8 + 2 + 12 * 20 + 8), 624u);
}

// Longer texts than the camera's fields allow: the SubIFD follows the IFD0
// data, and the texts are cut so that the camera IFD still ends by 1280.
TEST(TarqHeader, LongTextsMoveTheSubIfdAndAreCutBeforeTheThumbnail) {
    struct Case {
        size_t ownerLength;
        uint32_t subIfd;
        uint32_t ownerCount;
    };
    // 562 bytes without owner and description; "Harbour" takes 8.
    const Case cases[] = {{50, 624, 51}, {61, 632, 62}, {67, 638, 68}, {200, 638, 68}};
    for (const Case& c : cases) {
        SCOPED_TRACE("owner of " + std::to_string(c.ownerLength));
        std::string owner(c.ownerLength, 'o');
        // The camera's records cannot carry an owner of more than 32 characters, so the values go
        // straight to the writer beneath NativeBuildTarqHeader.
        native::TarqHeaderValues v{};
        v.description = "Harbour";
        v.owner = owner;
        v.battery = "Full";
        std::strcpy(v.dateTime, "1997:03:03 09:46:40");
        TarqRationalMatrix matrix = SampleRationalMatrix();
        Table table = SampleTable();
        v.matrix = &matrix;
        v.table = table;
        // The bytes behind the header area stand in for a thumbnail that must not be touched.
        std::vector<uint8_t> f(kTarqHeaderSize + 16, 0xEE);
        uint16_t subIfd = native::WriteTarqHeader(
            std::span<uint8_t, kTarqHeaderSize>(f.data(), kTarqHeaderSize), v);
        // An owner of 50 needs 52 bytes with padding, so the data ends at 562 + 8 + 52 = 622 and
        // the SubIFD stays at 624. An owner of 61 needs 62 and moves it to 632. From 638 on, the
        // 540 bytes of SubIFD, 78 of camera IFD and 24 of rationals reach exactly 1280, so an
        // owner of 200 is cut to 67 characters and a NUL.
        EXPECT_EQ(subIfd, c.subIfd);
        EXPECT_EQ(U32(f, 8 + 2 + 12 * 20 + 8), c.subIfd);
        EXPECT_EQ(U32(f, 8 + 2 + 12 * 23 + 4), c.ownerCount);
        EXPECT_EQ(U32(f, 8 + 2 + 12 * 22 + 8), c.subIfd + 540u) << "camera IFD";
        // Entry 4 of the camera IFD points at the third rational, 16 bytes into the data that
        // follows the 78-byte directory.
        EXPECT_EQ(U32(f, c.subIfd + 540 + 2 + 12 * 4 + 8), c.subIfd + 618u + 16u);
        EXPECT_EQ(f[kTarqHeaderSize], 0xEE) << "nothing written past the header area";
    }
}

TEST(TarqHeader, CompressionModesSetResolutionAndBitsPerPixel) {
    struct Case {
        uint16_t quality;
        uint32_t resolution, bitsPerPixel;
    };
    for (Case c : {Case{0, 72, 243}, Case{1, 72, 152}, Case{2, 144, 72}}) {
        TarqPictureHeader h = SampleHeader();
        h.qualityCode = c.quality;
        std::vector<uint8_t> f = CompleteTarqFile(h, SampleStatus(), Settings(1, 0, 0));
        EXPECT_EQ(U32(f, 870), c.resolution);
        EXPECT_EQ(U32(f, 878), c.resolution);
        // The denominator is 100, so 152 means 1.52 bits per pixel. The reader gets the quality
        // code back from this value, as the decode below shows.
        EXPECT_EQ(U32(f, 1060), c.bitsPerPixel);
        TarqPictureHeader back;
        ASSERT_EQ(NativeDecodeTarqInfo(f, &back), 0);
        EXPECT_EQ(back.qualityCode, c.quality);
    }
}

TEST(TarqHeader, OrientationFollowsTheSettings) {
    struct Case {
        uint32_t enabled, code;
        uint16_t ifd0, subIfd;
    };
    // Codes 0 to 3 become the TIFF orientations 1, 8, 3 and 6, and code 4 counts as upright. With
    // rotation disabled IFD0 says 1, while the SubIFD still records the turn.
    const Case cases[] = {{1, 0, 1, 1}, {1, 1, 8, 8}, {1, 2, 3, 3}, {1, 3, 6, 6},
                          {1, 4, 1, 1}, {0, 1, 1, 8}, {0, 3, 1, 6}};
    for (const Case& c : cases) {
        std::vector<uint8_t> f =
            CompleteTarqFile(SampleHeader(), SampleStatus(), Settings(1, c.enabled, c.code));
        // The orientation is a SHORT in the high half of the field, so two bytes at +8 give it
        // directly.
        EXPECT_EQ(U16(f, 8 + 2 + 12 * 10 + 8), c.ifd0) << c.enabled << "/" << c.code;
        EXPECT_EQ(U16(f, 624 + 2 + 12 * 7 + 8), c.subIfd) << c.enabled << "/" << c.code;
    }
}

TEST(TarqHeader, BufferShorterThanTheHeaderAreaIsRefused) {
    std::vector<uint8_t> f(kTarqHeaderSize - 1);
    TarqRationalMatrix matrix = SampleRationalMatrix();
    Table table = SampleTable();
    EXPECT_EQ(
        NativeBuildTarqHeader(f, SampleHeader(), SampleStatus(), matrix, table, Settings(1, 0, 0)),
        KX_ERR_PARAMETER);
}

}  // namespace
