// Whether a range of this process's memory may be read or written: the
// question every record check of the camera SDK asks, answered without
// reading the whole memory map each time.
#pragma once

#include <cstddef>

namespace velmora {

// True when every byte of [address, address + size) may be read (written).
// A null address is refused; an empty range at a non-null address is
// accepted. The answer is the kernel's own: a page without the right, or an
// address that is not mapped, is refused.
bool MemoryReadable(const void* address, size_t size);
bool MemoryWritable(const void* address, size_t size);

}  // namespace velmora
