// Tag lookups and the small readers built on them.
#include <algorithm>
#include <string_view>

#include "native_file.h"
#include "native_tags.h"
#include "rational_value.h"
#include "tiff_directory.h"

namespace {

using native::TiffDirectory;
using native::TiffEntry;

// A SHORT lies in the left half of the four-byte value field: WriteTarqHeader stores orientation 6
// as 0x00060000, so the raw field could not be compared with 6.
uint32_t LookupValue(const TiffEntry& entry) {
    return entry.type == native::kTiffShort ? native::LeftShort(entry.value) : entry.value;
}

// A missing tag is not an error here: it gives value 0 and success, the same as a stored 0.
// Callers that need the tag must test for 0 themselves.
int FindIn(std::span<const uint8_t> file, const TiffDirectory& directory, uint16_t tag,
           uint32_t* value) {
    TiffEntry entry;
    *value = native::FindEntry(file, directory, tag, &entry) ? LookupValue(entry) : 0;
    return 0;
}

// The SubIFD named by IFD0's tag 330; *present false when there is none.
int OpenSubIfd(std::span<const uint8_t> file, TiffDirectory* directory, bool* present) {
    uint32_t start = 0;
    if (int rc = NativeFindIfd0Tag(file, native::kTagSubIfd, &start); rc != 0) return rc;
    *present = start != 0;
    // The directory is filled only when a SubIFD is present, so callers have to check the flag
    // before searching it.
    if (*present && !native::OpenDirectory(file, start, directory)) return KX_ERR_PARAMETER;
    return 0;
}

// The bytes at the offset a SubIFD tag holds; the tag must be there.
int SubIfdData(std::span<const uint8_t> file, uint16_t tag, size_t length,
               std::span<const uint8_t>* bytes) {
    uint32_t offset = 0;
    if (int rc = NativeFindSubIfdTag(file, tag, &offset); rc != 0) return rc;
    // Offset 0 covers a missing SubIFD, a missing tag and a stored 0 alike. The value field is
    // taken as a file offset, so this suits only data longer than the four bytes that TIFF keeps
    // inside the entry.
    if (offset == 0 || !native::BytesAt(file, offset, length, bytes)) return KX_ERR_PARAMETER;
    return 0;
}

}  // namespace

int NativeIfd0Text(std::span<const uint8_t> file, uint16_t tag, std::string_view* text) {
    *text = {};
    TiffDirectory ifd0;
    if (!native::OpenIfd0(file, &ifd0)) return KX_ERR_PARAMETER;
    TiffEntry entry;
    if (!native::FindEntry(file, ifd0, tag, &entry)) return 0;
    std::span<const uint8_t> bytes;
    if (!native::ValueBytes(file, entry, &bytes)) return KX_ERR_PARAMETER;
    *text = {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
    *text = text->substr(0, text->find('\0'));
    return 0;
}

int NativeFindIfd0Tag(std::span<const uint8_t> file, uint16_t tag, uint32_t* value) {
    *value = 0;
    TiffDirectory ifd0;
    if (!native::OpenIfd0(file, &ifd0)) return KX_ERR_PARAMETER;
    return FindIn(file, ifd0, tag, value);
}

int NativeFindSubIfdTag(std::span<const uint8_t> file, uint16_t tag, uint32_t* value) {
    *value = 0;
    TiffDirectory subIfd;
    bool present = false;
    // Without a SubIFD this returns success and leaves the value at 0, just as for a tag that is
    // not in the directory.
    if (int rc = OpenSubIfd(file, &subIfd, &present); rc != 0 || !present) return rc;
    return FindIn(file, subIfd, tag, value);
}

int NativeCameraFamily(std::span<const uint8_t> file, NativeFamily* family) {
    *family = NativeFamily::Tarq;
    std::string_view model;
    if (int rc = NativeIfd0Text(file, native::kTagModel, &model); rc != 0) return rc;
    if (model.find("Zolk") != std::string_view::npos) *family = NativeFamily::Zolk;
    return 0;
}

int NativeOwnerText(std::span<const uint8_t> file, std::span<char, kNativeOwnerSize> owner) {
    std::fill(owner.begin(), owner.end(), '\0');
    std::string_view text;
    if (int rc = NativeIfd0Text(file, native::kTagCopyright, &text); rc != 0) return rc;
    text = text.substr(0, kNativeOwnerLength);
    std::copy(text.begin(), text.end(), owner.begin());
    return 0;
}

// Maps the TIFF orientation to the rotation codes that SourceOf in the thumbnail code uses: 3 is a
// half turn, 6 a clockwise quarter turn (code 3) and 8 a counterclockwise one (code 1). Mirrored
// orientations count as unrotated. A failed lookup leaves orientation at 0, so the rotation is set
// to 0 even when an error is returned.
int NativeRotationFromFile(std::span<const uint8_t> file, uint32_t* rotation) {
    uint32_t orientation = 0;
    int rc = NativeFindIfd0Tag(file, native::kTagOrientation, &orientation);
    switch (orientation) {
        case 3:
            *rotation = 2;
            break;
        case 6:
            *rotation = 3;
            break;
        case 8:
            *rotation = 1;
            break;
        default:
            *rotation = 0;
    }
    return rc;
}

int NativeGetColorMatrix(std::span<const uint8_t> file,
                         std::span<double, kTarqMatrixElements> matrix) {
    std::span<const uint8_t> bytes;
    if (int rc = SubIfdData(file, native::kTagColorMatrix, 8 * kTarqMatrixElements, &bytes);
        rc != 0)
        return rc;
    native::SignedRationalElements(bytes, matrix.data(), kTarqMatrixElements);
    return 0;
}

int NativeCompactTable(std::span<const uint8_t> file, std::span<uint8_t, kNativeTableSize> table) {
    std::span<const uint8_t> bytes;
    // Only the first byte of each pair is used, so the last one read is at 2 * kNativeTableSize -
    // 2 and the final pair's second byte need not exist.
    if (int rc = SubIfdData(file, native::kTagCompressionTable, 2 * kNativeTableSize - 1, &bytes);
        rc != 0)
        return rc;
    for (size_t i = 0; i < kNativeTableSize; ++i) table[i] = bytes[2 * i];
    return 0;
}

int NativeCompressionTable(std::span<const uint8_t> file,
                           std::span<uint8_t, kNativeTableSize> table) {
    NativeFamily family;
    if (int rc = NativeCameraFamily(file, &family); rc != 0) return rc;
    // Zolk files spread the table over byte pairs, while the others hold it as consecutive bytes,
    // so the family must be known before the length can be checked.
    if (family == NativeFamily::Zolk) return NativeCompactTable(file, table);
    std::span<const uint8_t> bytes;
    if (int rc = SubIfdData(file, native::kTagCompressionTable, kNativeTableSize, &bytes); rc != 0)
        return rc;
    std::copy(bytes.begin(), bytes.end(), table.begin());
    return 0;
}

int NativeCfaData(std::span<const uint8_t> file, NativeCfaPlace* place) {
    uint32_t offset = 0, length = 0;
    // The strip tags are taken from the SubIFD because the same tags in IFD0 describe the
    // thumbnail. The place is written only once the strip has been found to lie within the file.
    if (int rc = NativeFindSubIfdTag(file, native::kTagStripOffsets, &offset); rc != 0) return rc;
    if (int rc = NativeFindSubIfdTag(file, native::kTagStripByteCounts, &length); rc != 0)
        return rc;
    std::span<const uint8_t> bytes;
    if (offset == 0 || !native::BytesAt(file, offset, length, &bytes)) return KX_ERR_PARAMETER;
    *place = {offset, length};
    return 0;
}
