// Reading Zolk files back into KxPictInfo, the Zolk detail record and the
// camera's image-library context.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "file_bytes.h"
#include "ip_context_fixture.h"
#include "native_file.h"
#include "native_samples.h"

namespace {

using namespace native_test;

// Decodes written Zolk files through a fixture that joins an image-library context with changeable
// settings. Its Decode call hands both to the reader and takes charge of the thumbnail block that
// comes back. The tests then look in three places: the returned records, the position of the
// sensor data, and the table and matrix the reader loaded into the library context. Others alter
// bytes, settings, the allocator or the file length to reach the reader's refusals and defaults.
void* FailingAllocate(size_t) {
    return nullptr;
}

// SDK records are packed: their fields are compared as values (unary +),
// never bound to references.
class ZolkReader : public IpContextTest {
  protected:
    int Decode(const std::vector<uint8_t>& f, int32_t wantThumbnail, KxPictInfo* info,
               KxZolkPictDetail* detail, NativeCfaPlace* cfa = nullptr,
               NativeAllocate allocate = std::malloc) {
        // The camera refers to settings_ by address and is made anew on each call, so a test
        // changes the settings simply by assigning them before Decode.
        NativeCamera camera{context(), &settings_};
        int rc = NativeDecodeZolkInfo(camera, f, wantThumbnail, info, detail, cfa, allocate);
        // Looked at after the call, so whatever non-null address the reader leaves is passed to
        // std::free when the fixture goes. Callers may use the thumbnail until the test ends and
        // must not free it.
        if (BYTE* block = info ? info->thumbnail : nullptr)
            thumbnails_.emplace_back(block, std::free);
        return rc;
    }

    KxImageProcessing settings_ = Settings(1, 0, 0);

  private:
    std::vector<std::unique_ptr<uint8_t, decltype(&std::free)>> thumbnails_;
};

TEST_F(ZolkReader, WrittenFileDecodesToTheSameInformation) {
    ZolkSample z = SampleZolk();
    const std::vector<uint8_t> f = CompleteZolkFile(z);
    KxPictInfo info{};
    KxZolkPictDetail detail{};
    NativeCfaPlace cfa{};
    ASSERT_EQ(Decode(f, 0, &info, &detail, &cfa), 0);
    EXPECT_EQ(+info.number, 12);
    EXPECT_EQ(+info.thumbnailWidth, 96) << "the Zolk reader takes the low 16 bits";
    EXPECT_EQ(+info.thumbnailHeight, 64);
    EXPECT_EQ(+info.thumbnail, nullptr);
    EXPECT_EQ(+info.width, 756u);
    EXPECT_EQ(+info.height, 504u);
    EXPECT_EQ(+info.fileSize, f.size());
    EXPECT_EQ(+info.nativeSize, f.size());
    // Two bytes for each of the 756 pixels, 1512, times three colours.
    EXPECT_EQ(+info.stripSize, 3u * 1512);
    EXPECT_EQ(std::memcmp(&info.taken, &z.info.taken, sizeof info.taken), 0)
        << "the 0-based month comes back unchanged";
    EXPECT_EQ(+detail.exposureTime, 16670) << "microseconds";
    EXPECT_EQ(+detail.flash, 24);
    EXPECT_EQ(+detail.aperture, 56);
    // The data length is what remains of the file after the 1152-byte header and the 18432-byte
    // thumbnail.
    EXPECT_EQ(cfa.offset, kZolkDataOffset);
    EXPECT_EQ(cfa.length, 30000u);

    // The table and matrix are not returned in the records; they are read back from the context
    // the reader filled.
    IpCompressionTable table;
    ASSERT_EQ(IpGetCompressionTable(context(), &table), IP_OK);
    EXPECT_EQ(std::memcmp(&table, z.table.data(), sizeof table), 0);
    IpCameraColorMatrix matrix;
    ASSERT_EQ(IpGetCameraColorMatrix(context(), &matrix), IP_OK);
    // These are the values after the writer's rounding to even millionths, so the second element
    // comes back as 2e-6.
    const double stored[] = {1.5, 2e-6, -2e-6, 0, -0.25, 1, 0.123456, -2.5, 3, 0.5, 0.75, -1};
    for (size_t i = 0; i < kTarqMatrixElements; ++i)
        EXPECT_DOUBLE_EQ((&matrix.m[0][0])[i], stored[i]) << i;
}

TEST_F(ZolkReader, StripSizeAndThumbnailFollowTheSettings) {
    struct Case {
        uint32_t colour, enabled, code;
        ULONG stripSize;
        uint32_t thumbnailRotation;
    };
    // A value no case can produce, so it shows whether the reader wrote stripSize at all. Code 5
    // must leave it alone.
    constexpr ULONG kUnchanged = 777;
    // A quarter turn makes the strip as long as the height, 504 * 2 = 1008, times three in colour.
    // With rotation disabled code 1 has no effect, and code 4 counts as upright.
    const Case cases[] = {{1, 0, 1, 1512 * 3, 0}, {1, 1, 1, 1008 * 3, 1}, {1, 1, 2, 1512 * 3, 2},
                          {0, 1, 3, 1008, 3},     {0, 1, 4, 1512, 0},     {1, 1, 5, kUnchanged, 5}};
    const std::vector<uint8_t> f = CompleteZolkFile(SampleZolk());
    // The stored thumbnail is the tail of the file.
    const std::vector<uint8_t> stored(f.end() - kNativeThumbnailSize, f.end());
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.colour) + "/" + std::to_string(c.enabled) + "/" +
                     std::to_string(c.code));
        settings_ = Settings(c.colour, c.enabled, c.code);
        KxPictInfo info{};
        info.stripSize = kUnchanged;
        ASSERT_EQ(Decode(f, 1, &info, nullptr), 0);
        EXPECT_EQ(+info.stripSize, c.stripSize);
        ASSERT_NE(+info.thumbnail, nullptr);
        std::vector<uint8_t> want(kNativeThumbnailSize);
        // The expected picture comes from the converter itself, so this checks which rotation and
        // colour mode the reader passes on, not the turning.
        ASSERT_EQ(NativeConvertThumbnail(c.colour != 0, c.thumbnailRotation,
                                         std::span<const uint8_t, kNativeThumbnailSize>(
                                             stored.data(), kNativeThumbnailSize),
                                         want),
                  0);
        size_t bytes = c.colour ? kNativeThumbnailSize : kNativeThumbnailSize / 3;
        EXPECT_EQ(std::memcmp(info.thumbnail, want.data(), bytes), 0);
    }
}

TEST_F(ZolkReader, RecordsMayBeAbsentAndTheThumbnailOnlyWhenAskedWithInfo) {
    const std::vector<uint8_t> f = CompleteZolkFile(SampleZolk());
    NativeCfaPlace cfa{};
    EXPECT_EQ(Decode(f, 1, nullptr, nullptr, &cfa), 0);
    EXPECT_EQ(cfa.length, 30000u);
    KxPictInfo info{};
    // The thumbnail flag is compared with 1 and is not a plain yes or no.
    EXPECT_EQ(Decode(f, 2, &info, nullptr), 0);
    EXPECT_EQ(+info.thumbnail, nullptr) << "only 1 asks for a thumbnail";
    EXPECT_EQ(Decode(f, 1, &info, nullptr, nullptr, FailingAllocate), KX_ERR_NO_MEMORY);

    std::vector<uint8_t> without = f;
    // Entry 8 of IFD0 is StripOffsets, tag 273. Renaming it makes the tag absent while the
    // directory keeps its length.
    PutU16(without, 10 + 12 * 8, 274);  // no StripOffsets: no thumbnail to give
    info.thumbnail = without.data();
    EXPECT_EQ(Decode(without, 1, &info, nullptr), 0);
    EXPECT_EQ(+info.thumbnail, nullptr) << "never a stale address";
}

TEST_F(ZolkReader, RepeatedRequestsGiveTheSameResult) {
    const std::vector<uint8_t> f = CompleteZolkFile(SampleZolk());
    KxPictInfo first{}, second{};
    KxZolkPictDetail d1{}, d2{};
    ASSERT_EQ(Decode(f, 1, &first, &d1), 0);
    ASSERT_EQ(Decode(f, 1, &second, &d2), 0);
    EXPECT_EQ(std::memcmp(first.thumbnail, second.thumbnail, kNativeThumbnailSize), 0);
    // Each call allocates its own block, so the addresses differ. They are cleared once the pixels
    // have been compared, to let the rest of the records be compared as bytes.
    first.thumbnail = second.thumbnail = nullptr;
    EXPECT_EQ(std::memcmp(&first, &second, sizeof first), 0);
    EXPECT_EQ(std::memcmp(&d1, &d2, sizeof d1), 0);
}

TEST_F(ZolkReader, NonDigitDateFieldsGiveMinusOne) {
    std::vector<uint8_t> f = CompleteZolkFile(SampleZolk());
    // Nineteen characters replace the date and leave its NUL at 396. A bad digit spoils only its
    // own field: "a4" gives -1 for the minutes, while the hours and seconds beside it are still
    // read.
    std::memcpy(&f[377], "19x7:0?:02 03:a4:05", 19);
    KxPictInfo info{};
    ASSERT_EQ(Decode(f, 0, &info, nullptr), 0);
    EXPECT_EQ(+info.taken.year, -1);
    EXPECT_EQ(+info.taken.month, -1);
    EXPECT_EQ(+info.taken.day, 2);
    EXPECT_EQ(+info.taken.hours, 3);
    EXPECT_EQ(+info.taken.minutes, -1);
    EXPECT_EQ(+info.taken.seconds, 5);
}

TEST_F(ZolkReader, LibraryRefusalsMapToSdkCodes) {
    std::vector<uint8_t> f = CompleteZolkFile(SampleZolk());
    f[627] = 2;  // table version the library refuses
    KxPictInfo info{};
    // The file itself is well formed, so the failure can only come from the library and is
    // reported under a code other than KX_ERR_PARAMETER.
    EXPECT_EQ(Decode(f, 0, &info, nullptr), KX_ERR_IMAGE_PROCESSING);
}

TEST_F(ZolkReader, EveryCutOfAFileIsReadSafely) {
    const std::vector<uint8_t> whole = CompleteZolkFile(SampleZolk());
    // Cuts go byte by byte up to 1200, past the end of the 1152-byte header where the directories
    // and their data lie, then in steps of 997 through the image data.
    for (size_t length = 0; length <= whole.size(); length += length < 1200 ? 1 : 997) {
        std::vector<uint8_t> cut(whole.begin(), whole.begin() + static_cast<long>(length));
        KxPictInfo info{};
        KxZolkPictDetail detail{};
        int rc = Decode(cut, 1, &info, &detail);
        ASSERT_TRUE(rc == 0 || rc == KX_ERR_PARAMETER) << "cut at " << length << ": " << rc;
        if (length < whole.size()) {
            // The thumbnail is requested and ends the file, so even one missing byte must be
            // refused.
            ASSERT_EQ(rc, KX_ERR_PARAMETER) << "cut at " << length;
        }
    }
    // The steps of 997 need not land on the full length, so the uncut file is decoded separately.
    KxPictInfo info{};
    EXPECT_EQ(Decode(whole, 1, &info, nullptr), 0);
}

}  // namespace
