// The compressed stream read through the system's bit reader: its symbols
// by 8-bit table lookups, its data with or without a known length.
#pragma once

#include <cstddef>
#include <cstdint>

#include "code_tables.h"
#include "velmora/bit_reader.h"

namespace tarqip {

using velmora::BitReader;

// The length of data whose end the caller does not know.
constexpr size_t kUnknownLength = SIZE_MAX;

inline BitReader StreamReader(const uint8_t* data, size_t length) {
    return length == kUnknownLength ? BitReader::WithoutLength(data) : BitReader(data, length);
}

inline int ReadSymbol(BitReader& in, const CodeTable& table) {
    const CodeEntry& entry = table[in.Peek<8>()];
    in.Skip(entry.length);
    return entry.symbol;
}

}  // namespace tarqip
