// NativeBuildZolkHeader: the fixed layout of a Zolk file. Every value field
// holds one right-justified 32-bit number; data items follow their
// directory in entry order.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <string_view>

#include "big_endian.h"
#include "native_file.h"
#include "native_tags.h"
#include "tiff_directory.h"

namespace {

using native::PutU16;
using native::PutU32;

constexpr uint32_t kIfd0 = 8;
// The data follow IFD0 directly: 8 + 2 for the count + 24 entries of 12 + 4 for the closing offset
// = 302.
constexpr uint32_t kIfd0Data = 302;
// IFD0's data items take 123 bytes, so the next directory starts at 302 + 123 = 425.
constexpr uint32_t kSubIfd = 425;
// Again count, entries and closing offset: 425 + 2 + 15 * 12 + 4 = 611. Adding or removing an
// entry moves these offsets and the literal ones used below.
constexpr uint32_t kSubIfdData = 611;
constexpr uint32_t kMatrixDenominator = 1000000;  // 10 to the six digits "%f" gives

// One directory entry and the data item it points at (none when inline).
struct ZolkEntry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    uint32_t inlineValue;
    // Nonzero makes WriteDirectory store an offset in the value field and ignore inlineValue.
    uint32_t dataSize;
};

// Writes the directory at `start`; its data items follow each other from `data`.
void WriteDirectory(std::span<uint8_t> file, uint32_t start, uint32_t data,
                    std::span<const ZolkEntry> entries) {
    PutU16(&file[start], static_cast<uint16_t>(entries.size()));
    uint32_t at = start + 2;
    for (const ZolkEntry& e : entries) {
        PutU16(&file[at], e.tag);
        PutU16(&file[at + 2], e.type);
        PutU32(&file[at + 4], e.count);
        // Only entries with a data item move the data position. In IFD0 BitsPerSample gets 302,
        // Make 302 + 6 = 308 and Model 308 + 22 = 330, the places where the items themselves are
        // written later.
        PutU32(&file[at + 8], e.dataSize ? data : e.inlineValue);
        data += e.dataSize;
        at += native::kTiffEntrySize;
    }
    // A next-directory offset of zero ends the chain. The SubIFD is reached through its tag in
    // IFD0 instead.
    PutU32(&file[at], 0);
}

void PutText(std::span<uint8_t> file, uint32_t at, size_t width, std::string_view text) {
    // At most width - 1 bytes are copied and no NUL is written. The text ends in a NUL because the
    // area was zeroed beforehand.
    std::memcpy(&file[at], text.data(), std::min(text.size(), width - 1));
}

void PutRational(std::span<uint8_t> file, uint32_t at, uint32_t numerator, uint32_t denominator) {
    PutU32(&file[at], numerator);
    PutU32(&file[at + 4], denominator);
}

// The element over 1000000, its numerator truncated and made even away from
// zero; values beyond 32 bits are held at the limit.
int32_t MatrixNumerator(double element) {
    // NaN would pass through the clamp, and converting it to an integer is undefined.
    if (std::isnan(element)) return 0;
    double scaled = std::trunc(element * kMatrixDenominator);
    // The limit 2147483646 is even, so the step away from zero below never starts from it and
    // cannot overflow.
    constexpr double kLimit = std::numeric_limits<int32_t>::max() - 1;
    scaled = std::clamp(scaled, -kLimit, kLimit);
    auto numerator = static_cast<int32_t>(scaled);
    // 1501 becomes 1502 and -1501 becomes -1502; even numerators stay as they are.
    if (numerator % 2 != 0) numerator += numerator > 0 ? 1 : -1;
    return numerator;
}

}  // namespace

int NativeBuildZolkHeader(const KxPictInfo& info, const NativeZolkShot& shot,
                          std::span<uint8_t> file, bool qualityFlag,
                          std::span<const double, kTarqMatrixElements> matrix,
                          std::span<const uint8_t, kNativeTableSize> table) {
    uint32_t total = info.fileSize;
    // The first test also keeps the unsigned subtractions from total below from wrapping. The
    // buffer must hold the whole file, though only the part before kZolkDataOffset is written
    // here.
    if (total < kZolkFixedSize || file.size() < total) return KX_ERR_PARAMETER;
    using namespace native;
    // Through 16 bits first, so a negative SHORT is not sign-extended over the 32-bit value field:
    // -1 becomes 65535.
    const uint32_t thumbnailWidth = static_cast<uint16_t>(info.thumbnailWidth);
    const uint32_t thumbnailHeight = static_cast<uint16_t>(info.thumbnailHeight);
    // The last number of each row is the size of its data item, and the order of the rows fixes
    // where each item lies. Both must agree with the literal offsets written below. The thumbnail
    // strip is placed in the last kNativeThumbnailSize bytes of the file.
    const ZolkEntry ifd0[] = {
        {kTagNewSubfileType, kTiffLong, 1, 1, 0},
        {kTagImageWidth, kTiffShort, 1, thumbnailWidth, 0},
        {kTagImageLength, kTiffShort, 1, thumbnailHeight, 0},
        {kTagBitsPerSample, kTiffShort, 3, 0, 6},
        {kTagCompression, kTiffShort, 1, 1, 0},
        {kTagPhotometric, kTiffShort, 1, 2, 0},
        {kTagMake, kTiffAscii, 22, 0, 22},
        {kTagModel, kTiffAscii, 18, 0, 18},
        {kTagStripOffsets, kTiffLong, 1, total - static_cast<uint32_t>(kNativeThumbnailSize), 0},
        {kTagSamplesPerPixel, kTiffLong, 1, 3, 0},
        {kTagRowsPerStrip, kTiffLong, 1, thumbnailHeight, 0},
        {kTagStripByteCounts, kTiffLong, 1, kNativeThumbnailSize, 0},
        {kTagXResolution, kTiffRational, 1, 0, 8},
        {kTagYResolution, kTiffRational, 1, 0, 8},
        {kTagPlanarConfiguration, kTiffShort, 1, 1, 0},
        {kTagResolutionUnit, kTiffShort, 1, 2, 0},
        {kTagSoftware, kTiffAscii, 13, 0, 13},
        {kTagDateTime, kTiffAscii, 20, 0, 20},
        {kTagSubIfd, kTiffLong, 1, kSubIfd, 0},
        {kTagExposureTime, kTiffRational, 1, 0, 8},
        {kTagFNumber, kTiffRational, 1, 0, 8},
        {kTagFlash, kTiffShort, 1, shot.flash, 0},
        {kTagImageNumber, kTiffShort, 1, static_cast<uint16_t>(info.number), 0},
        {kTagStandardId, kTiffAscii, 12, 0, 12},
    };
    // This directory describes the main picture, whose strip starts at kZolkDataOffset and takes
    // what the file has beyond its fixed size. The table's data size is twice its count because
    // each byte is stored as a pair.
    const ZolkEntry subIfd[] = {
        {kTagNewSubfileType, kTiffLong, 1, 0, 0},
        {kTagImageWidth, kTiffShort, 1, info.width, 0},
        {kTagImageLength, kTiffShort, 1, info.height, 0},
        {kTagBitsPerSample, kTiffShort, 1, 8, 0},
        {kTagCompression, kTiffShort, 1, 32867, 0},
        {kTagPhotometric, kTiffShort, 1, 32803, 0},
        {kTagStripOffsets, kTiffLong, 1, kZolkDataOffset, 0},
        {kTagSamplesPerPixel, kTiffShort, 1, 1, 0},
        {kTagStripByteCounts, kTiffLong, 1, total - static_cast<uint32_t>(kZolkFixedSize), 0},
        {kTagXResolution, kTiffRational, 1, 0, 8},
        {kTagYResolution, kTiffRational, 1, 0, 8},
        {kTagPlanarConfiguration, kTiffShort, 1, 1, 0},
        {kTagResolutionUnit, kTiffShort, 1, 2, 0},
        {kTagCompressionTable, kTiffUndefined, kNativeTableSize, 0, 2 * kNativeTableSize},
        {kTagColorMatrix, kTiffSignedRational, kTarqMatrixElements, 0, 8 * kTarqMatrixElements},
    };

    // Has to precede all other writes: text padding and the second byte of each table pair rely on
    // these zeros. Bytes from kZolkDataOffset on are left as the caller had them.
    std::fill_n(file.begin(), kZolkDataOffset, uint8_t{0});
    std::memcpy(file.data(), "MM", 2);
    PutU16(&file[2], 42);
    PutU32(&file[4], kIfd0);
    WriteDirectory(file, kIfd0, kIfd0Data, ifd0);
    // Three 16-bit values take 6 bytes, too many for the value field, so they stand at 302, 304
    // and 306.
    for (uint32_t i = 0; i < 3; ++i) PutU16(&file[302 + 2 * i], 8);
    PutText(file, 308, 22, "Halvex Company");
    PutText(file, 330, 18, "Zolk");
    PutRational(file, 348, 72, 1);
    PutRational(file, 356, 72, 1);
    PutText(file, 364, 13, "QPX.DLL V1.6");
    // Nineteen characters and the NUL. Fields with more digits than planned are cut off by
    // snprintf instead of overrunning.
    char dateTime[20];
    const KxClock& t = info.taken;
    // The year counts from 1900, so 124 prints as 2024. The month is printed as it stands in the
    // clock, and the info reader takes it back without adjustment; change both or neither.
    std::snprintf(dateTime, sizeof dateTime, "%04u:%02u:%02u %02u:%02u:%02u",
                  static_cast<unsigned>(t.year + 1900), static_cast<unsigned>(t.month),
                  static_cast<unsigned>(t.day), static_cast<unsigned>(t.hours),
                  static_cast<unsigned>(t.minutes), static_cast<unsigned>(t.seconds));
    PutText(file, 377, 20, dateTime);
    // Units of 10 microseconds become millionths of a second: 800 gives 8000/1000000.
    PutRational(file, 397, shot.exposureTime * 10u, 1000000);
    PutRational(file, 405, shot.aperture, 10);
    PutText(file, 413, 12, "TIFF/EP 0.5");

    WriteDirectory(file, kSubIfd, kSubIfdData, subIfd);
    uint32_t resolution = qualityFlag ? 144 : 72;
    PutRational(file, 611, resolution, 1);
    PutRational(file, 619, resolution, 1);
    // Table byte i goes to the first byte of pair i and the second stays zero. The pairs end where
    // the matrix begins, at 975.
    for (size_t i = 0; i < kNativeTableSize; ++i) file[627 + 2 * i] = table[i];
    // Each element takes 8 bytes. The cast to unsigned keeps a negative numerator's two's
    // complement bits, which a signed RATIONAL expects.
    for (size_t i = 0; i < kTarqMatrixElements; ++i)
        PutRational(file, 975 + 8 * static_cast<uint32_t>(i),
                    static_cast<uint32_t>(MatrixNumerator(matrix[i])), kMatrixDenominator);
    return 0;
}
