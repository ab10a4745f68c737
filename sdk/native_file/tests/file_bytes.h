// Reading expected bytes of a written file in the tests, independently of
// the readers under test.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace native_test {

// Big-endian. The caller must make sure that at + 3 is inside the file, since nothing checks it
// here. Widening each byte first keeps a top byte of 0x80 or more from overflowing int in the
// shift by 24.
inline uint32_t U32(const std::vector<uint8_t>& f, size_t at) {
    return uint32_t{f[at]} << 24 | uint32_t{f[at + 1]} << 16 | uint32_t{f[at + 2]} << 8 | f[at + 3];
}
inline uint16_t U16(const std::vector<uint8_t>& f, size_t at) {
    return static_cast<uint16_t>(f[at] << 8 | f[at + 1]);
}
inline std::string Text(const std::vector<uint8_t>& f, size_t at) {
    return std::string(reinterpret_cast<const char*>(&f[at]));
}
inline void PutU32(std::vector<uint8_t>& f, size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) f[at + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
}
inline void PutU16(std::vector<uint8_t>& f, size_t at, uint16_t v) {
    f[at] = static_cast<uint8_t>(v >> 8);
    f[at + 1] = static_cast<uint8_t>(v);
}

struct Entry {
    uint16_t tag, type;
    uint32_t count, value;
};

// Checks an IFD made of a two-byte count, 12-byte entries and a next offset of 0. A wrong count
// ends the check at once, as the later positions would mean nothing.
inline void ExpectDirectory(const std::vector<uint8_t>& f, size_t start,
                            const std::vector<Entry>& want) {
    ASSERT_EQ(U16(f, start), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        size_t at = start + 2 + 12 * i;
        SCOPED_TRACE("entry " + std::to_string(i) + " tag " + std::to_string(want[i].tag));
        EXPECT_EQ(U16(f, at), want[i].tag);
        EXPECT_EQ(U16(f, at + 2), want[i].type);
        EXPECT_EQ(U32(f, at + 4), want[i].count);
        // Compares the raw four-byte field, so a left-justified SHORT of 96 has to be given as 96
        // << 16.
        EXPECT_EQ(U32(f, at + 8), want[i].value);
    }
    EXPECT_EQ(U32(f, start + 2 + 12 * want.size()), 0u) << "next-IFD offset";
}

}  // namespace native_test
