/*
 * Finds TIFF directories, entries and values in a big-endian file held in memory. A directory is
 * opened first, which checks its whole entry table; entries are then decoded by index, and their
 * values are fetched through a separate check. Those checks all go through BytesAt. Byte spans
 * handed out point into the caller's file, so they live no longer than it does.
 */
#include "tiff_directory.h"

#include "big_endian.h"

namespace native {

namespace {

size_t TypeSize(uint16_t type) {
    switch (type) {
        case kTiffByte:
        case kTiffAscii:
        case kTiffUndefined:
            return 1;
        case kTiffShort:
            return 2;
        case kTiffLong:
            return 4;
        case kTiffRational:
        case kTiffSignedRational:
            return 8;
        default:
            return 0;
    }
}

}  // namespace

bool BytesAt(std::span<const uint8_t> file, uint64_t offset, uint64_t length,
             std::span<const uint8_t>* bytes) {
    // Subtracting instead of adding keeps a huge offset plus length from wrapping round. In a
    // 12-byte file, offset 10 with length 5 fails because 5 > 2.
    if (offset > file.size() || length > file.size() - offset) return false;
    *bytes = file.subspan(static_cast<size_t>(offset), static_cast<size_t>(length));
    return true;
}

bool OpenDirectory(std::span<const uint8_t> file, uint32_t start, TiffDirectory* directory) {
    std::span<const uint8_t> count;
    if (!BytesAt(file, start, 2, &count)) return false;
    uint16_t entries = GetU16(count.data());
    std::span<const uint8_t> table;
    // Widened to 64 bits so that a start near the 32-bit limit cannot wrap to a small offset.
    if (!BytesAt(file, uint64_t{start} + 2, uint64_t{entries} * kTiffEntrySize, &table))
        return false;
    *directory = {start, entries};
    return true;
}

bool OpenIfd0(std::span<const uint8_t> file, TiffDirectory* directory) {
    if (file.size() < kTiffHeaderSize) return false;
    return OpenDirectory(file, GetU32(file.data() + 4), directory);
}

// Does no bounds check: the directory must have been opened on this same file, and index must be
// below its count.
TiffEntry EntryAt(std::span<const uint8_t> file, const TiffDirectory& directory, size_t index) {
    const uint8_t* p = file.data() + directory.start + 2 + index * kTiffEntrySize;
    return {GetU16(p), GetU16(p + 2), GetU32(p + 4), GetU32(p + 8),
            directory.start + 2 + index * kTiffEntrySize + 8};
}

bool FindEntry(std::span<const uint8_t> file, const TiffDirectory& directory, uint16_t tag,
               TiffEntry* entry) {
    for (size_t i = 0; i < directory.count; ++i) {
        TiffEntry candidate = EntryAt(file, directory, i);
        if (candidate.tag == tag) {
            *entry = candidate;
            return true;
        }
    }
    return false;
}

bool ValueBytes(std::span<const uint8_t> file, const TiffEntry& entry,
                std::span<const uint8_t>* bytes) {
    size_t size = TypeSize(entry.type);
    // Size 0 marks an unknown type, whose length cannot be worked out.
    if (size == 0) return false;
    uint64_t length = uint64_t{entry.count} * size;
    // Four ASCII bytes are read from the entry itself; five are read at the offset the field
    // holds.
    if (length <= 4) return BytesAt(file, entry.valueOffset, length, bytes);
    return BytesAt(file, entry.value, length, bytes);
}

bool RationalAt(std::span<const uint8_t> file, uint32_t offset, Rational* rational) {
    std::span<const uint8_t> bytes;
    if (!BytesAt(file, offset, 8, &bytes)) return false;
    *rational = {GetU32(bytes.data()), GetU32(bytes.data() + 4)};
    return true;
}

}  // namespace native
