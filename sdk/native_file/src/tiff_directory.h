// Bounded walking of the file's directories: a directory is used only after
// its count and every entry were found inside the file, and a value is read
// only where it lies inside the file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace native {

enum TiffType : uint16_t {
    kTiffByte = 1,
    kTiffAscii = 2,
    kTiffShort = 3,
    kTiffLong = 4,
    kTiffRational = 5,
    kTiffUndefined = 7,
    kTiffSignedRational = 10,
};

inline constexpr size_t kTiffHeaderSize = 8;
inline constexpr size_t kTiffEntrySize = 12;

struct TiffEntry {
    uint16_t tag;
    uint16_t type;
    uint32_t count;
    uint32_t value;      // the value field as one big-endian number
    size_t valueOffset;  // where that field lies in the file
};

struct TiffDirectory {
    size_t start;  // offset of the entry count
    uint16_t count;
};

// False when the count or an entry would lie outside the file.
bool OpenDirectory(std::span<const uint8_t> file, uint32_t start, TiffDirectory* directory);
// IFD0 at the offset in the header.
bool OpenIfd0(std::span<const uint8_t> file, TiffDirectory* directory);

TiffEntry EntryAt(std::span<const uint8_t> file, const TiffDirectory& directory, size_t index);
// The first entry with the tag; false when there is none.
bool FindEntry(std::span<const uint8_t> file, const TiffDirectory& directory, uint16_t tag,
               TiffEntry* entry);

// A SHORT of a Tarq file stands left-justified in the value field.
inline uint16_t LeftShort(uint32_t value) {
    return static_cast<uint16_t>(value >> 16);
}
// Every value of a Zolk file stands right-justified.
inline uint16_t RightShort(uint32_t value) {
    return static_cast<uint16_t>(value);
}

// The bytes of an entry's value: in the value field when they fit 4 bytes,
// else at the offset it holds. False for an unknown type or a value outside
// the file.
bool ValueBytes(std::span<const uint8_t> file, const TiffEntry& entry,
                std::span<const uint8_t>* bytes);
// `length` bytes at `offset`; false when they do not lie inside the file.
bool BytesAt(std::span<const uint8_t> file, uint64_t offset, uint64_t length,
             std::span<const uint8_t>* bytes);

struct Rational {
    uint32_t numerator;
    uint32_t denominator;
};
// The RATIONAL at an entry's offset.
bool RationalAt(std::span<const uint8_t> file, uint32_t offset, Rational* rational);

}  // namespace native
