// Files that do not hold what they claim: every reader answers 0 or
// KX_ERR_PARAMETER and reads nothing outside the buffer (the sanitizer build
// sees any stray read, since every cut file is its own heap block).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <span>
#include <string>
#include <vector>

#include "file_bytes.h"
#include "native_file.h"
#include "native_samples.h"

namespace {

using namespace native_test;

// Every reader of Tarq files that needs no camera context.
int ReadEverything(std::span<const uint8_t> f) {
    int worst = 0;
    // Checks each reader's code as it arrives, so one bad answer does not keep the remaining
    // readers from running on the same bytes.
    auto note = [&worst](int rc) {
        EXPECT_TRUE(rc == 0 || rc == KX_ERR_PARAMETER) << rc;
        if (rc != 0) worst = rc;
    };
    uint32_t value;
    NativeFamily family;
    TarqPictureHeader h;
    std::array<double, kTarqMatrixElements> matrix;
    Table table;
    NativeCfaPlace place;
    std::vector<uint8_t> thumbnail(kNativeThumbnailSize);
    note(NativeFindIfd0Tag(f, 273, &value));
    note(NativeFindSubIfdTag(f, 279, &value));
    note(NativeCameraFamily(f, &family));
    note(NativeRotationFromFile(f, &value));
    note(NativeDecodeTarqInfo(f, &h));
    note(NativeGetColorMatrix(f, matrix));
    note(NativeCompressionTable(f, table));
    note(NativeCompactTable(f, table));
    note(NativeCfaData(f, &place));
    note(NativeTarqFileThumbnail(f, true, 1, thumbnail));
    return worst;
}

TEST(NativeBounds, EveryCutOfAFileIsReadSafely) {
    const std::vector<uint8_t> files[] = {
        CompleteTarqFile(SampleHeader(), SampleStatus(), Settings(1, 1, 1)),
        CompleteZolkFile(SampleZolk())};
    for (const std::vector<uint8_t>& whole : files) {
        // Starts with an empty file and runs through the header and the thumbnail to eight bytes
        // of a Tarq file's CFA data. Both samples are longer than this limit, so the iterator
        // range stays inside them.
        for (size_t length = 0; length <= kTarqDataOffset + 8; ++length) {
            std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(length));
            ReadEverything(cut);
            // Stops at the first length that fails; otherwise the same fault could be reported for
            // thousands of cuts.
            if (HasFailure()) FAIL() << "cut at " << length;
        }
    }
}

TEST(NativeBounds, TarqInfoNeedsEveryValueItReads) {
    const std::vector<uint8_t> whole =
        CompleteTarqFile(SampleHeader(), SampleStatus(), Settings(1, 1, 1));
    TarqPictureHeader h;
    // The camera IFD data ends at 1266: anything shorter misses a value.
    std::vector<uint8_t> f(whole.begin(), whole.begin() + 1266);
    // The camera IFD starts at 1164. Its count, six entries and next offset take 2 + 72 + 4 = 78
    // bytes and its three RATIONAL values 24 more, which gives 1266. Without the last byte the
    // third RATIONAL is incomplete.
    EXPECT_EQ(NativeDecodeTarqInfo(f, &h), 0);
    f.pop_back();
    EXPECT_EQ(NativeDecodeTarqInfo(f, &h), KX_ERR_PARAMETER);
}

TEST(NativeBounds, OffsetsAndCountsOutsideTheFile) {
    const std::vector<uint8_t> whole =
        CompleteTarqFile(SampleHeader(), SampleStatus(), Settings(1, 1, 1));
    struct Case {
        const char* what;
        // Position of the damaged field in the file; wide selects a four-byte patch instead of a
        // two-byte one.
        size_t at;
        uint32_t value;
        bool wide;
    };
    // Entry n of IFD0 starts at 8 + 2 + 12 * n, with its count 4 bytes in and its value or offset
    // 8 bytes in. Offset 0xFFFFFFF9 plus the 8 bytes of "Harbour" would wrap to 1 in 32 bits, so a
    // careless end check would accept it. Offset 60000 lies just past the file's 59712 bytes.
    const Case cases[] = {
        {"IFD0 past the end", 4, 0xFFFFFFF0u, true},
        {"IFD0 entry count", 8, 0xFFFF, false},
        {"SubIFD past the end", 8 + 2 + 12 * 20 + 8, 0x7FFFFFFFu, true},
        {"SubIFD entry count", 624, 0xFFFF, false},
        {"camera IFD past the end", 8 + 2 + 12 * 22 + 8, 0xFFFFFFFFu, true},
        {"description offset", 8 + 2 + 12 * 6 + 8, 0xFFFFFFF9u, true},
        {"description count", 8 + 2 + 12 * 6 + 4, 0x40000000u, true},
        {"DateTime count too short", 8 + 2 + 12 * 19 + 4, 3, true},
        {"exposure offset", 8 + 2 + 12 * 24 + 8, static_cast<uint32_t>(60000), true},
    };
    for (const Case& c : cases) {
        // Each case damages a fresh copy, so the error can come only from that one field.
        std::vector<uint8_t> f = whole;
        if (c.wide)
            PutU32(f, c.at, c.value);
        else
            PutU16(f, c.at, static_cast<uint16_t>(c.value));
        TarqPictureHeader h;
        EXPECT_EQ(NativeDecodeTarqInfo(f, &h), KX_ERR_PARAMETER) << c.what;
    }

    std::vector<uint8_t> f = whole;
    // The matrix is 12 rationals of 8 bytes, 96 in total, so a start 95 bytes before the end runs
    // over by exactly one byte.
    PutU32(f, 624 + 2 + 12 * 19 + 8, static_cast<uint32_t>(f.size() - 95));
    std::array<double, kTarqMatrixElements> matrix;
    EXPECT_EQ(NativeGetColorMatrix(f, matrix), KX_ERR_PARAMETER) << "matrix runs past the end";
    f = whole;
    // The same edge for the thumbnail: 18432 bytes with only 18431 left.
    PutU32(f, 8 + 2 + 12 * 9 + 8, static_cast<uint32_t>(f.size() - 18431));
    std::vector<uint8_t> thumbnail(kNativeThumbnailSize);
    EXPECT_EQ(NativeTarqFileThumbnail(f, true, 0, thumbnail), KX_ERR_PARAMETER);
    // Offset 0 lies inside the file but counts as having no thumbnail, and is refused too.
    PutU32(f, 8 + 2 + 12 * 9 + 8, 0);
    EXPECT_EQ(NativeTarqFileThumbnail(f, true, 0, thumbnail), KX_ERR_PARAMETER) << "no thumbnail";
}

// Guards against readers that would swap or flip data inside the caller's buffer: a second request
// would then see changed bytes, and the last check would find the file altered.
TEST(NativeBounds, RepeatedRequestsGiveTheSameResult) {
    const std::vector<uint8_t> whole =
        CompleteTarqFile(SampleHeader(), SampleStatus(), Settings(1, 1, 1));
    std::vector<uint8_t> f = whole;
    TarqPictureHeader first, second;
    std::array<double, kTarqMatrixElements> m1, m2;
    std::vector<uint8_t> t1(kNativeThumbnailSize), t2(kNativeThumbnailSize);
    ASSERT_EQ(NativeDecodeTarqInfo(f, &first), 0);
    ASSERT_EQ(NativeGetColorMatrix(f, m1), 0);
    ASSERT_EQ(NativeTarqFileThumbnail(f, true, 0, t1), 0);
    ASSERT_EQ(NativeDecodeTarqInfo(f, &second), 0);
    ASSERT_EQ(NativeGetColorMatrix(f, m2), 0);
    ASSERT_EQ(NativeTarqFileThumbnail(f, true, 0, t2), 0);
    // Compares the whole struct byte by byte, so the two decodes must agree in each field and in
    // any padding too.
    EXPECT_TRUE(std::ranges::equal(std::as_bytes(std::span(&first, 1)),
                                   std::as_bytes(std::span(&second, 1))));
    EXPECT_EQ(m1, m2);
    EXPECT_EQ(t1, t2);
    EXPECT_EQ(t1, SampleThumbnail()) << "the file's thumbnail comes back in output order";
    EXPECT_EQ(f, whole);
}

}  // namespace
