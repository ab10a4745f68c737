// The kernel faults the pages of a range in for reading or writing
// (madvise's populate advice) without touching the bytes, and refuses a page
// that lacks the right or is not mapped: one system call instead of a read
// of /proc/self/maps. A "yes" is the kernel's own check; a refusal, and any
// kernel without the advice, gets the answer of the mappings (DosQueryMem),
// except for pages the kernel knows would fault on access.
#include "velmora/memory_access.h"

#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

#include "velmora/kernel.h"

namespace velmora {
namespace {

enum class Right { kRead, kWrite };

uintptr_t PageSize() {
    static const auto size = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    return size;
}

// The start of the page that holds `address`.
char* PageOf(const void* address) {
    auto* byte = static_cast<char*>(const_cast<void*>(address));
    return byte - (reinterpret_cast<uintptr_t>(address) & (PageSize() - 1));
}

// 1 = the kernel grants the right, 0 = it refuses (reading would fault),
// -1 = ask the mappings.
int KernelAnswer(char* start, size_t length, Right right) {
    // Kernels before 5.14 do not know the advice and answer EINVAL for any
    // range; a readable page of our own tells them apart once.
    static const bool known = [] {
        static const char probe = 0;
        return ::madvise(PageOf(&probe), PageSize(), MADV_POPULATE_READ) == 0;
    }();
    if (!known) return -1;
    const int advice = right == Right::kRead ? MADV_POPULATE_READ : MADV_POPULATE_WRITE;
    int rc = 0;
    do {
        rc = ::madvise(start, length, advice);
    } while (rc != 0 && errno == EINTR);
    if (rc == 0) return 1;
    // A page that would raise SIGBUS (a file mapping past its end) or is
    // poisoned cannot be read whatever the map says.
    if (errno == EFAULT || errno == EHWPOISON) return 0;
    return -1;
}

// The memory map's answer: the query reports one run of equal rights at a
// time, so a range may span mappings with different rights.
bool MappedWithRight(const void* address, size_t size, ULONG right) {
    auto* at = static_cast<uint8_t*>(const_cast<void*>(address));
    size_t left = size;
    while (left > 0) {
        ULONG length = left > 0xFFFFFFFFu ? 0xFFFFFFFFu : static_cast<ULONG>(left);
        ULONG flags = 0;
        if (DosQueryMem(at, &length, &flags) != NO_ERROR || length == 0) return false;
        if ((flags & right) == 0) return false;
        if (length >= left) return true;
        at += length;
        left -= length;
    }
    return true;
}

bool Accessible(const void* address, size_t size, Right right) {
    if (address == nullptr) return false;
    if (size == 0) return true;
    const auto first = reinterpret_cast<uintptr_t>(address);
    const uintptr_t last = first + (size - 1);
    if (last < first) return false;  // runs past the end of the address space
    const uintptr_t pageEnd = (last | (PageSize() - 1)) + 1;
    // The last page of the address space is never ours (and its end wraps).
    if (pageEnd != 0) {
        char* start = PageOf(address);
        const size_t length = pageEnd - reinterpret_cast<uintptr_t>(start);
        if (int answer = KernelAnswer(start, length, right); answer >= 0) return answer == 1;
    }
    return MappedWithRight(address, size, right == Right::kRead ? PAG_READ : PAG_WRITE);
}

}  // namespace

bool MemoryReadable(const void* address, size_t size) {
    return Accessible(address, size, Right::kRead);
}

bool MemoryWritable(const void* address, size_t size) {
    return Accessible(address, size, Right::kWrite);
}

}  // namespace velmora
