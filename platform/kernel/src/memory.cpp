// Committed memory from the C heap (so that the sanitizers watch its
// bounds), and a memory query that reads the real mappings of the process.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <map>
#include <mutex>
#include <string>

#include "velmora/kernel.h"
#include "velmora/process_wide.h"

namespace velmora::kernel {

// Process-wide (velmora/process_wide.h), so not in an unnamed namespace.
struct VELMORA_PROCESS_WIDE MemoryBlocks {
    std::mutex mutex;
    std::map<uintptr_t, size_t> sizes;
};

namespace {

MemoryBlocks& Blocks() {
    return ProcessWide<MemoryBlocks>();
}

bool IsBlockBase(uintptr_t address) {
    auto& blocks = Blocks();
    std::lock_guard lock(blocks.mutex);
    return blocks.sizes.count(address) != 0;
}

std::string ReadMaps() {
    std::string text;
    int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0) return text;
    char chunk[16384];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(chunk, static_cast<size_t>(n));
    }
    ::close(fd);
    return text;
}

struct Mapping {
    uintptr_t start = 0;
    uintptr_t end = 0;
    ULONG rights = 0;  // PAG_READ | PAG_WRITE | PAG_EXECUTE
};

// Parses "start-end rwxp ..." lines; false at the end of the text.
bool NextMapping(const std::string& text, size_t& pos, Mapping& out) {
    while (pos < text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string::npos) eol = text.size();
        std::string line = text.substr(pos, eol - pos);
        pos = eol + 1;
        char* rest = nullptr;
        unsigned long long start = std::strtoull(line.c_str(), &rest, 16);
        if (*rest != '-') continue;
        unsigned long long end = std::strtoull(rest + 1, &rest, 16);
        if (*rest != ' ' || rest[1] == '\0' || rest[2] == '\0' || rest[3] == '\0') continue;
        out.start = static_cast<uintptr_t>(start);
        out.end = static_cast<uintptr_t>(end);
        out.rights = (rest[1] == 'r' ? PAG_READ : 0u) | (rest[2] == 'w' ? PAG_WRITE : 0u) |
                     (rest[3] == 'x' ? PAG_EXECUTE : 0u);
        return true;
    }
    return false;
}

}  // namespace
}  // namespace velmora::kernel

using namespace velmora::kernel;

APIRET DosAllocMem(PPVOID ppb, ULONG cb, ULONG flag) {
    if (ppb == nullptr || cb == 0 || (flag & PAG_WRITE) == 0) return ERROR_INVALID_PARAMETER;
    void* block = std::calloc(1, cb);
    if (block == nullptr) return ERROR_NOT_ENOUGH_MEMORY;
    auto& blocks = Blocks();
    {
        std::lock_guard lock(blocks.mutex);
        blocks.sizes[reinterpret_cast<uintptr_t>(block)] = cb;
    }
    *ppb = block;
    return NO_ERROR;
}

APIRET DosFreeMem(PVOID pb) {
    auto& blocks = Blocks();
    {
        std::lock_guard lock(blocks.mutex);
        if (blocks.sizes.erase(reinterpret_cast<uintptr_t>(pb)) == 0) return ERROR_INVALID_ADDRESS;
    }
    std::free(pb);
    return NO_ERROR;
}

APIRET DosQueryMem(PVOID pb, PULONG pcb, PULONG pFlag) {
    if (pcb == nullptr || pFlag == nullptr) return ERROR_INVALID_PARAMETER;
    auto address = reinterpret_cast<uintptr_t>(pb);
    if (address == 0) return ERROR_INVALID_ADDRESS;
    std::string maps = ReadMaps();
    size_t pos = 0;
    Mapping m;
    bool found = false;
    ULONG rights = 0;
    uintptr_t reach = address;  // end of the run of equal rights that starts at pb
    while (NextMapping(maps, pos, m)) {
        if (!found) {
            if (address < m.start || address >= m.end) continue;
            found = true;
            rights = m.rights;
            reach = m.end;
        } else if (m.start == reach && m.rights == rights) {
            reach = m.end;
        } else {
            break;
        }
    }
    if (!found) return ERROR_INVALID_ADDRESS;
    uintptr_t length = reach - address;
    if (length < *pcb) *pcb = static_cast<ULONG>(length);
    ULONG flags = rights;
    if (rights != 0) flags |= PAG_COMMIT;
    if (IsBlockBase(address)) flags |= PAG_BASE;
    *pFlag = flags;
    return NO_ERROR;
}
