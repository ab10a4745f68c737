// DosFindFirst as the existence probe the callers use it for: one named
// entry, file or directory, with its attributes in the FILEFINDBUF3 form.
#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <mutex>
#include <set>
#include <string>

#include "host_error.h"
#include "velmora/kernel.h"
#include "velmora/process_wide.h"

namespace velmora::kernel {

// Process-wide (velmora/process_wide.h), so not in an unnamed namespace.
struct VELMORA_PROCESS_WIDE FindHandles {
    // Guards both the set of open handles and the counter, which the plug-ins share with the
    // program.
    std::mutex mutex;
    std::set<HDIR> open;
    HDIR next = 2;  // 1 is HDIR_SYSTEM
};

namespace {

// Attributes that exclude an entry unless the caller asks for them. Read-only is left out, so a
// read-only file matches even with flAttribute 0.
constexpr ULONG kSelectable = FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY;
constexpr ULONG kAttributes =
    FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY | FILE_ARCHIVED;

// Trailing slashes are dropped first, so "/tmp/a/" gives "a", while "/" stays "/" because the loop
// keeps the last character.
std::string LastComponent(std::string path) {
    while (path.size() > 1 && path.back() == '/') path.pop_back();
    auto slash = path.find_last_of('/');
    return slash == std::string::npos || path.size() == 1 ? path : path.substr(slash + 1);
}

ULONG AttributesOf(const struct stat& st, const std::string& name) {
    ULONG attributes = 0;
    if (S_ISDIR(st.st_mode))
        attributes |= FILE_DIRECTORY;
    else if (!S_ISREG(st.st_mode))
        attributes |= FILE_SYSTEM;
    // Read-only means that no write bit is set for owner, group or others; whether this process
    // may write is not tested.
    if ((st.st_mode & 0222) == 0) attributes |= FILE_READONLY;
    // The size test keeps "." from counting as hidden, and ".." is excluded by name.
    if (name.size() > 1 && name[0] == '.' && name != "..") attributes |= FILE_HIDDEN;
    return attributes;
}

bool Matches(ULONG attributes, ULONG wanted) {
    // The MUST_HAVE_ bits are the FILE_ bits shifted left by 8, so 0x1000 comes back as
    // FILE_DIRECTORY, 0x10.
    ULONG mustHave = (wanted >> 8) & kAttributes;
    // The first test rejects selectable attributes that were not requested: a directory (0x10)
    // with wanted 0 leaves 0x10 and fails. MUST_HAVE_DIRECTORY alone fails too, since it does not
    // set the plain FILE_DIRECTORY bit.
    return (attributes & kSelectable & ~wanted) == 0 && (attributes & mustHave) == mustHave;
}

void ToFileTime(time_t when, FDATE& date, FTIME& time) {
    tm local{};
    localtime_r(&when, &local);
    int year = local.tm_year + 1900 - 1980;
    // The format cannot express dates before 1980, so they become midnight on 1 January 1980.
    if (year < 0) {
        date = FDATE{1, 1, 0};
        time = FTIME{0, 0, 0};
        return;
    }
    // The year field has 7 bits, so 2107 is the last year it holds; later dates keep their month
    // and day.
    if (year > 127) year = 127;
    date.day = static_cast<USHORT>(local.tm_mday);
    date.month = static_cast<USHORT>(local.tm_mon + 1);
    date.year = static_cast<USHORT>(year);
    // Stored in two-second steps, so 59 becomes 29 and reads back as 58.
    time.twosecs = static_cast<USHORT>(local.tm_sec / 2);
    time.minutes = static_cast<USHORT>(local.tm_min);
    time.hours = static_cast<USHORT>(local.tm_hour);
}

ULONG Clamp(unsigned long long value) {
    return value > UINT32_MAX ? UINT32_MAX : static_cast<ULONG>(value);
}

void Describe(const struct stat& st, const std::string& name, ULONG attributes, FILEFINDBUF3& out) {
    // Also supplies the zero next-entry offset and the terminator after achName, which the memcpy
    // below does not write.
    std::memset(&out, 0, sizeof out);
    // struct stat has no creation time here, so the modification time stands in for it.
    ToFileTime(st.st_mtime, out.fdateCreation, out.ftimeCreation);
    ToFileTime(st.st_atime, out.fdateLastAccess, out.ftimeLastAccess);
    ToFileTime(st.st_mtime, out.fdateLastWrite, out.ftimeLastWrite);
    out.cbFile = S_ISREG(st.st_mode) ? Clamp(static_cast<unsigned long long>(st.st_size)) : 0;
    out.cbFileAlloc = Clamp(static_cast<unsigned long long>(st.st_blocks) * 512u);
    out.attrFile = attributes;
    // At most 255 characters are kept, which leaves room for the terminator and fits the one-byte
    // cchName.
    size_t length = name.size() < CCHMAXPATHCOMP - 1 ? name.size() : CCHMAXPATHCOMP - 1;
    out.cchName = static_cast<UCHAR>(length);
    std::memcpy(out.achName, name.data(), length);
}

// Gives the search a handle as the caller asked: a new one, the system one
// or one it already holds.
APIRET TakeHandle(PHDIR phdir) {
    auto& handles = ProcessWide<FindHandles>();
    // Held from choosing the number to inserting it, so two threads cannot receive the same
    // handle.
    std::lock_guard lock(handles.mutex);
    if (*phdir == HDIR_CREATE) {
        // Matters once the counter wraps: handles still open, the HDIR_CREATE marker and the
        // values 0 and 1 are passed over.
        while (handles.open.count(handles.next) != 0 || handles.next == HDIR_CREATE ||
               handles.next < 2)
            ++handles.next;
        *phdir = handles.next++;
    } else if (*phdir != HDIR_SYSTEM && handles.open.count(*phdir) == 0) {
        return ERROR_INVALID_HANDLE;
    }
    // Inserting a handle that is already open changes nothing, so a reused handle needs only one
    // DosFindClose.
    handles.open.insert(*phdir);
    return NO_ERROR;
}

}  // namespace
}  // namespace velmora::kernel

using namespace velmora::kernel;

APIRET DosFindFirst(PCSZ pszFileSpec, PHDIR phdir, ULONG flAttribute, PVOID pfindbuf, ULONG cbBuf,
                    PULONG pcFileNames, ULONG ulInfoLevel) {
    if (pszFileSpec == nullptr || *pszFileSpec == '\0' || phdir == nullptr || pfindbuf == nullptr ||
        pcFileNames == nullptr || *pcFileNames == 0)
        return ERROR_INVALID_PARAMETER;
    if (ulInfoLevel != FIL_STANDARD) return ERROR_INVALID_LEVEL;
    if (cbBuf < sizeof(FILEFINDBUF3)) return ERROR_BUFFER_OVERFLOW;
    std::string path = pszFileSpec;
    struct stat st {};
    // stat follows symbolic links, so attributes, size and times are the target's, while the name
    // comes from the path given.
    if (::stat(path.c_str(), &st) != 0) {
        if (errno == ENOENT) return MissingEntryError(path, ERROR_NO_MORE_FILES);
        return ErrorFromErrno(errno, ERROR_ACCESS_DENIED);
    }
    std::string name = LastComponent(path);
    ULONG attributes = AttributesOf(st, name);
    if (!Matches(attributes, flAttribute)) return ERROR_NO_MORE_FILES;
    // Taken only after the entry has matched, so a failed probe leaves no handle to close and
    // *phdir unchanged.
    if (APIRET rc = TakeHandle(phdir)) return rc;
    Describe(st, name, attributes, *static_cast<FILEFINDBUF3*>(pfindbuf));
    *pcFileNames = 1;
    return NO_ERROR;
}

APIRET DosFindClose(HDIR hDir) {
    auto& handles = velmora::ProcessWide<FindHandles>();
    std::lock_guard lock(handles.mutex);
    // Closing the same handle twice gives ERROR_INVALID_HANDLE the second time, and so does
    // HDIR_SYSTEM when no search has opened it.
    return handles.open.erase(hDir) != 0 ? NO_ERROR : ERROR_INVALID_HANDLE;
}
