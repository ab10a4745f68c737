// Committed memory from the C heap (so that the sanitizers watch its
// bounds), and a memory query that reads the real mappings of the process.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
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

struct Mapping {
    uintptr_t start = 0;
    uintptr_t end = 0;
    ULONG rights = 0;  // PAG_READ | PAG_WRITE | PAG_EXECUTE
};

// The mappings of this process in address order, read a chunk at a time so
// that a query can stop at the mapping it needs.
class MapsReader {
  public:
    MapsReader() : fd_(::open("/proc/self/maps", O_RDONLY | O_CLOEXEC)) {}
    ~MapsReader() {
        if (fd_ >= 0) ::close(fd_);
    }
    MapsReader(const MapsReader&) = delete;
    MapsReader& operator=(const MapsReader&) = delete;

    // Parses the next "start-end rwxp ..." line; false at the end.
    bool Next(Mapping& out) {
        std::string line;
        while (NextLine(line)) {
            char* rest = nullptr;
            unsigned long long start = std::strtoull(line.c_str(), &rest, 16);
            if (*rest != '-') continue;
            unsigned long long end = std::strtoull(rest + 1, &rest, 16);
            if (*rest != ' ' || std::strlen(rest) < 4) continue;
            out.start = static_cast<uintptr_t>(start);
            out.end = static_cast<uintptr_t>(end);
            out.rights = (rest[1] == 'r' ? PAG_READ : 0u) | (rest[2] == 'w' ? PAG_WRITE : 0u) |
                         (rest[3] == 'x' ? PAG_EXECUTE : 0u);
            return true;
        }
        return false;
    }

  private:
    bool NextLine(std::string& line) {
        for (;;) {
            size_t eol = buffer_.find('\n', pos_);
            if (eol != std::string::npos) {
                line.assign(buffer_, pos_, eol - pos_);
                pos_ = eol + 1;
                return true;
            }
            buffer_.erase(0, pos_);
            pos_ = 0;
            if (fd_ < 0) return false;
            char chunk[4096];
            ssize_t n = ::read(fd_, chunk, sizeof chunk);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return false;
            buffer_.append(chunk, static_cast<size_t>(n));
        }
    }

    int fd_;
    std::string buffer_;
    size_t pos_ = 0;
};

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
    MapsReader maps;
    Mapping m;
    bool found = false;
    ULONG rights = 0;
    uintptr_t reach = address;  // end of the run of equal rights that starts at pb
    while ((!found || reach - address < *pcb) && maps.Next(m)) {
        if (!found) {
            if (m.end <= address) continue;
            if (m.start > address) break;  // in a hole between mappings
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
