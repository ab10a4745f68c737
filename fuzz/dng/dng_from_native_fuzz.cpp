// Any bytes as a native picture file through the DNG writer: whatever the
// file claims, it gives a DNG or a reason, and reads nothing outside it.
#include <cstdint>
#include <span>

#include "dng_writer.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    auto dng = velmora::dng::DngFromNativeFile(std::span<const uint8_t>(data, size));
    (void)dng;
    return 0;
}
