// The --images readers on arbitrary file contents: an error, never a crash.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "camsim/picture_file.h"

// Offers the same bytes to the PPM and PNG readers in turn and traps if an accepted image's rgb
// size is not width x height x 3.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::vector<uint8_t> bytes(data, data + size);
    std::string error;
    if (auto image = velmora::camsim::ReadPpm(bytes, &error)) {
        // The cast widens the product before it is multiplied out.
        if (image->rgb.size() != static_cast<size_t>(image->width) * image->height * 3)
            __builtin_trap();
    }
    if (auto image = velmora::camsim::ReadPng(bytes, &error)) {
        if (image->rgb.size() != static_cast<size_t>(image->width) * image->height * 3)
            __builtin_trap();
    }
    return 0;
}
