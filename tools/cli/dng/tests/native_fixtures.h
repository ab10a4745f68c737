// Native picture files of both families made in the test, from the
// simulator's encoders and the native file writers: a chart picture with a
// known thumbnail and capture time.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "native_file.h"

namespace velmora::dng::test {

struct NativeFixture {
    std::vector<uint8_t> file;
    // The thumbnail the file holds: 96 x 64, rows top to bottom, red-green-blue.
    std::array<uint8_t, kNativeThumbnailSize> thumbnail;
};

// Encoded once per process.
const NativeFixture& TarqChartFile();
const NativeFixture& ZolkChartFile();  // taken 2027-01-05 12:34:56
// The same pictures with only the first half of their coded data.
const NativeFixture& TarqChartFileCutShort();
const NativeFixture& ZolkChartFileCutShort();

// IFD0's entry with the tag in a native (big-endian) file: the offset of
// its value field, 0 when absent.
size_t Ifd0ValueField(const std::vector<uint8_t>& file, uint16_t tag);

}  // namespace velmora::dng::test
