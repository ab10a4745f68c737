// Whether a caller's record may be read or written, as the host's memory
// checks tell it (not a null test alone).
#pragma once

#include <cstddef>

namespace velmora::sdk {

bool Readable(const void* record, size_t size);
bool Writable(const void* record, size_t size);

}  // namespace velmora::sdk
