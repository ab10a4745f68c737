/*
 * Passes both record checks straight to the host's memory functions and returns their answers
 * unchanged.
 */
#include "kx_record_access.h"

#include "velmora/memory_access.h"

namespace velmora::sdk {

bool Readable(const void* record, size_t size) {
    return MemoryReadable(record, size);
}

bool Writable(const void* record, size_t size) {
    return MemoryWritable(record, size);
}

}  // namespace velmora::sdk
