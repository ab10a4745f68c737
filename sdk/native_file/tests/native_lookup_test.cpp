// Tag lookups, the family test and the small readers on both families.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "file_bytes.h"
#include "native_file.h"
#include "native_samples.h"

namespace {

using namespace native_test;

// Rotation is enabled here, so the code passed in reaches the file's Orientation entry.
std::vector<uint8_t> TarqFile(uint32_t rotationCode = 0) {
    return CompleteTarqFile(SampleHeader(), SampleStatus(), Settings(1, 1, rotationCode));
}

TEST(NativeLookup, FindsIfd0AndSubIfdValues) {
    std::vector<uint8_t> f = TarqFile();
    struct Case {
        bool subIfd;
        uint16_t tag;
        uint32_t value;
    };
    // The lookup returns the entry's value field as it stands: the value itself when it fits, as
    // 96 for the width, and otherwise an offset, as 1068 for the matrix. Tags 9999 and, in the
    // SubIFD, 37393 are absent and give 0.
    const Case cases[] = {{false, 273, 1280},  {false, 256, 96},   {false, 37393, 7},
                          {false, 330, 624},   {false, 9999, 0},   {true, 273, 19712},
                          {true, 256, 756},    {true, 279, 40000}, {true, 33425, 886},
                          {true, 37400, 1068}, {true, 37393, 0}};
    for (const Case& c : cases) {
        // Preset to a value that no case expects, so a lookup that left the output untouched would
        // be noticed.
        uint32_t value = 12345;
        int rc =
            c.subIfd ? NativeFindSubIfdTag(f, c.tag, &value) : NativeFindIfd0Tag(f, c.tag, &value);
        EXPECT_EQ(rc, 0);
        EXPECT_EQ(value, c.value) << (c.subIfd ? "SubIFD " : "IFD0 ") << c.tag;
    }
}

TEST(NativeLookup, WithoutSubIfdEverySubIfdLookupIsZero) {
    std::vector<uint8_t> f = TarqFile();
    // The count and the other entries stay valid, so the lookup fails to find the SubIFD in an
    // otherwise sound directory. That is answered with 0, not with an error.
    PutU16(f, 8 + 2 + 12 * 20, 331);  // tag 330 renamed
    uint32_t value = 1;
    EXPECT_EQ(NativeFindSubIfdTag(f, 273, &value), 0);
    EXPECT_EQ(value, 0u);
}

TEST(NativeLookup, ZolkWidthNeedsTheZolkPlacement) {
    std::vector<uint8_t> f = CompleteZolkFile(SampleZolk());
    uint32_t width = 1;
    // A width of 96 is stored as the bytes 00 00 00 60, and the lookup takes the first two.
    ASSERT_EQ(NativeFindIfd0Tag(f, 256, &width), 0);
    EXPECT_EQ(width, 0u) << "the generic lookup takes the high 16 bits of a SHORT";
    uint32_t thumbnail = 0;
    ASSERT_EQ(NativeFindIfd0Tag(f, 273, &thumbnail), 0);
    EXPECT_EQ(thumbnail, f.size() - kNativeThumbnailSize) << "LONG values read the same";
}

TEST(NativeLookup, FamilyComesFromTheModelText) {
    NativeFamily family;
    std::vector<uint8_t> tarq = TarqFile();
    ASSERT_EQ(NativeCameraFamily(tarq, &family), 0);
    EXPECT_EQ(family, NativeFamily::Tarq);
    std::vector<uint8_t> zolk = CompleteZolkFile(SampleZolk());
    ASSERT_EQ(NativeCameraFamily(zolk, &family), 0);
    EXPECT_EQ(family, NativeFamily::Zolk);

    // "Zolk" anywhere in the Model text counts; the Software text does not.
    std::memcpy(&tarq[452], "Halvex Zolk Tarq", 16);
    // The Model text now holds both names, and "Zolk" decides.
    ASSERT_EQ(NativeCameraFamily(tarq, &family), 0);
    EXPECT_EQ(family, NativeFamily::Zolk);
    // The Model text starts at 330 and the Software text at 364, so the two names now contradict
    // each other and only the first may count.
    std::memcpy(&zolk[330], "Tarq", 4);
    std::memcpy(&zolk[364], "Zolk", 4);
    ASSERT_EQ(NativeCameraFamily(zolk, &family), 0);
    EXPECT_EQ(family, NativeFamily::Tarq);
    // Text after the terminator is no part of the Model.
    std::memcpy(&zolk[330], "Tq\0Zolk", 7);
    // "Tq" contains neither name, so this also shows that Tarq is the answer whenever "Zolk" is
    // not found.
    ASSERT_EQ(NativeCameraFamily(zolk, &family), 0);
    EXPECT_EQ(family, NativeFamily::Tarq);
}

// Where IFD0's Copyright entry lies in a written Tarq file.
size_t CopyrightEntry(const std::vector<uint8_t>& f) {
    // The entry count is at 8 and the first entry at 10. A missing entry is recorded as a failure
    // and returned as 0, which is no valid entry position.
    for (size_t i = 0, at = 10; i < U16(f, 8); ++i, at += 12)
        if (U16(f, at) == 33432) return at;
    ADD_FAILURE() << "no Copyright entry";
    return 0;
}

std::string OwnerOf(const std::vector<uint8_t>& f, int* rc) {
    std::array<char, kNativeOwnerSize> owner;
    // The filler makes the check of the last byte meaningful: it is '\0' only if the reader wrote
    // there. The returned string ends at the first terminator.
    owner.fill('?');
    *rc = NativeOwnerText(f, owner);
    EXPECT_EQ(owner.back(), '\0');
    return owner.data();
}

TEST(NativeLookup, OwnerTextAsTheFileStoresIt) {
    // Up to three characters stand in the value field, longer texts behind
    // the directory; an empty owner is written as "(NULL)".
    const std::string_view owners[] = {"Kenji Sato", "AB", "ABC", "ABCD",
                                       "12345678901234567890123456789012"};
    // The lengths lie around the limits: "ABC" and its terminator just fill the four-byte value
    // field, "ABCD" no longer fits, and 32 characters are the most that SampleStatus copies.
    for (std::string_view owner : owners) {
        int rc = 1;
        EXPECT_EQ(
            OwnerOf(CompleteTarqFile(SampleHeader(), SampleStatus(owner), Settings(1, 1, 0)), &rc),
            owner);
        EXPECT_EQ(rc, 0) << owner;
    }
    int rc = 1;
    EXPECT_EQ(OwnerOf(CompleteTarqFile(SampleHeader(), SampleStatus(""), Settings(1, 1, 0)), &rc),
              "(NULL)");
    EXPECT_EQ(OwnerOf(CompleteZolkFile(SampleZolk()), &rc), "") << "Zolk files have none";
    EXPECT_EQ(rc, 0);
}

TEST(NativeLookup, OwnerTextOfADamagedFile) {
    std::vector<uint8_t> f = TarqFile();
    const size_t entry = CopyrightEntry(f);
    int rc = 0;

    // A longer text than a camera keeps is cut to the buffer.
    std::fill(f.begin() + kTarqHeaderSize, f.begin() + kTarqHeaderSize + 60, 'x');
    // Points the entry at 60 bytes of 'x' at the start of the thumbnail. They contain no
    // terminator, so only the reader's own limit ends the text.
    PutU32(f, entry + 4, 60);
    PutU32(f, entry + 8, kTarqHeaderSize);
    EXPECT_EQ(OwnerOf(f, &rc), std::string(kNativeOwnerLength, 'x'));
    EXPECT_EQ(rc, 0);

    // A text running past the end of the file is refused.
    PutU32(f, entry + 8, static_cast<uint32_t>(f.size() - 10));
    // The count is still 60 with 10 bytes left in the file. The text must come back empty even
    // though the call fails, not as the filler or a partial copy.
    EXPECT_EQ(OwnerOf(f, &rc), "");
    EXPECT_EQ(rc, KX_ERR_PARAMETER);

    // Renaming the tag removes the entry, which is a valid file without an owner: empty text and
    // result 0.
    PutU16(f, entry, 33433);  // no Copyright entry
    EXPECT_EQ(OwnerOf(f, &rc), "");
    EXPECT_EQ(rc, 0);
}

TEST(NativeLookup, RotationFromOrientation) {
    const uint32_t codes[] = {0, 1, 2, 3};
    // Each code has to survive the way through the Orientation value and back; code 1, for
    // example, is written as Orientation 8.
    for (uint32_t code : codes) {
        uint32_t rotation = 99;
        std::vector<uint8_t> f = TarqFile(code);
        ASSERT_EQ(NativeRotationFromFile(f, &rotation), 0);
        EXPECT_EQ(rotation, code);
    }
    uint32_t rotation = 99;
    std::vector<uint8_t> zolk = CompleteZolkFile(SampleZolk());
    ASSERT_EQ(NativeRotationFromFile(zolk, &rotation), 0);
    EXPECT_EQ(rotation, 0u) << "no Orientation entry";
}

TEST(NativeLookup, ColorMatrixOfATarqFile) {
    std::vector<uint8_t> f = TarqFile();
    // The matrix starts at 1068, and each rational is a four-byte numerator followed by its
    // denominator, so this is the lower half of the twelfth one.
    PutU32(f, 1068 + 8 * 11 + 4, 0);  // last denominator 0
    const std::vector<uint8_t> before = f;
    std::array<double, kTarqMatrixElements> m{};
    ASSERT_EQ(NativeGetColorMatrix(f, m), 0);
    TarqRationalMatrix written = SampleRationalMatrix();
    for (size_t i = 0; i + 1 < m.size(); ++i)
        EXPECT_DOUBLE_EQ(m[i], static_cast<double>(written[i].numerator) / written[i].denominator);
    // A zero denominator gives this fixed large value instead of a division by zero, and the call
    // still succeeds.
    EXPECT_EQ(m[11], 9.9999999e+99);
    EXPECT_EQ(f, before) << "the file keeps its byte order";
}

TEST(NativeLookup, CompressionTableOfEitherFamily) {
    Table want = SampleTable();
    Table table{};
    std::vector<uint8_t> tarq = TarqFile();
    ASSERT_EQ(NativeCompressionTable(tarq, table), 0);
    EXPECT_EQ(table, want);

    std::vector<uint8_t> zolk = CompleteZolkFile(SampleZolk());
    const std::vector<uint8_t> before = zolk;
    // Asks twice through both readers, because removing the zeros inside the file itself would
    // spoil the next request. The table is cleared before each call so that an earlier result
    // cannot pass for a new one.
    for (int request = 0; request < 2; ++request) {
        table.fill(0);
        ASSERT_EQ(NativeCompactTable(zolk, table), 0);
        EXPECT_EQ(table, want) << "request " << request;
        table.fill(0);
        ASSERT_EQ(NativeCompressionTable(zolk, table), 0);
        EXPECT_EQ(table, want) << "request " << request;
    }
    EXPECT_EQ(zolk, before) << "the Zolk file keeps its interleaved table";
}

TEST(NativeLookup, CfaDataOfEitherFamily) {
    NativeCfaPlace place{};
    std::vector<uint8_t> tarq = TarqFile();
    ASSERT_EQ(NativeCfaData(tarq, &place), 0);
    EXPECT_EQ(place.offset, kTarqDataOffset);
    EXPECT_EQ(place.length, 40000u);
    std::vector<uint8_t> zolk = CompleteZolkFile(SampleZolk());
    ASSERT_EQ(NativeCfaData(zolk, &place), 0);
    EXPECT_EQ(place.offset, kZolkDataOffset);
    EXPECT_EQ(place.length, 30000u);
    // The data must end at 19712 + 40000 = 59712; with one byte less the place is refused.
    tarq.pop_back();
    EXPECT_EQ(NativeCfaData(tarq, &place), KX_ERR_PARAMETER) << "data past the end";
}

TEST(FocusDistance, TableOfSteps) {
    // Pairs such as 119 and 120 or 212 and 213 stand on both sides of a change, so a step range
    // shifted by one is caught. From 213 up to 255 the distance stays at 700.
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0, 8200},   {119, 8200}, {120, 6700}, {124, 5000}, {141, 2400},
        {142, 2400}, {143, 2300}, {151, 1900}, {163, 1500}, {177, 1200},
        {183, 1100}, {195, 900},  {212, 800},  {213, 700},  {255, 700}};
    for (auto [step, millimetres] : cases) EXPECT_EQ(TarqFocusDistance(step), millimetres) << step;
}

TEST(TarqColorMatrix, RecordGivesBothForms) {
    // The record is a four-character prefix and 12 fields of 8. A field holds a sign ('1' is
    // minus), five digits, a direction and a power of ten: "01234514" is +, 12345, divide, 4,
    // which gives 1.2345.
    std::string record = "0042";
    record += "01234514";  // +12345 / 10^4
    record += "10000710";  // -7 x 1
    record += "00000202";  // +2 x 100
    record += "000001X3";  // direction other than '0' divides: 1 / 1000
    for (int i = 4; i < 12; ++i) record += "00000000";
    ASSERT_EQ(record.size(), kTarqMatrixRecordSize);
    std::array<double, kTarqMatrixElements> elements{};
    TarqRationalMatrix rationals{};
    auto bytes = std::span<const uint8_t, kTarqMatrixRecordSize>(
        reinterpret_cast<const uint8_t*>(record.data()), kTarqMatrixRecordSize);
    ASSERT_TRUE(TarqParseColorMatrix(bytes, elements, rationals));
    EXPECT_DOUBLE_EQ(elements[0], 1.2345);
    EXPECT_EQ(rationals[0].numerator, 12345);
    EXPECT_EQ(rationals[0].denominator, 10000);
    EXPECT_DOUBLE_EQ(elements[1], -7.0);
    EXPECT_EQ(rationals[1].numerator, -7);
    EXPECT_EQ(rationals[1].denominator, 1);
    EXPECT_DOUBLE_EQ(elements[2], 200.0);
    EXPECT_EQ(rationals[2].numerator, 200);
    EXPECT_DOUBLE_EQ(elements[3], 0.001);
    EXPECT_EQ(rationals[3].denominator, 1000);

    // Hits a digit in the middle of the sixth field, so a single bad character refuses the whole
    // record.
    record[4 + 8 * 5 + 3] = 'x';
    bytes = std::span<const uint8_t, kTarqMatrixRecordSize>(
        reinterpret_cast<const uint8_t*>(record.data()), kTarqMatrixRecordSize);
    EXPECT_FALSE(TarqParseColorMatrix(bytes, elements, rationals)) << "not a digit";
    // Repairs the digit first, so that the next refusal can come only from the value that is too
    // large.
    record[4 + 8 * 5 + 3] = '0';
    std::memcpy(&record[4 + 8 * 6], "09999909", 8);  // 99999 x 10^9 does not fit 32 bits
    bytes = std::span<const uint8_t, kTarqMatrixRecordSize>(
        reinterpret_cast<const uint8_t*>(record.data()), kTarqMatrixRecordSize);
    EXPECT_FALSE(TarqParseColorMatrix(bytes, elements, rationals));
}

}  // namespace
