#include "kx_record_access.h"

#include <cstdint>

#include "velmora/kernel.h"

namespace velmora::sdk {
namespace {

// Walks the record region by region: the query reports one run of equal
// rights at a time, so a record may span pages with different rights.
bool Accessible(const void* record, size_t size, ULONG right) {
    if (record == nullptr) return false;
    auto* at = static_cast<uint8_t*>(const_cast<void*>(record));
    size_t left = size;
    while (left > 0) {
        ULONG length = static_cast<ULONG>(left);
        ULONG flags = 0;
        if (DosQueryMem(at, &length, &flags) != 0 || length == 0) return false;
        if ((flags & right) == 0) return false;
        if (length >= left) return true;
        at += length;
        left -= length;
    }
    return true;
}

}  // namespace

bool Readable(const void* record, size_t size) {
    return Accessible(record, size, PAG_READ);
}

bool Writable(const void* record, size_t size) {
    return Accessible(record, size, PAG_WRITE);
}

}  // namespace velmora::sdk
