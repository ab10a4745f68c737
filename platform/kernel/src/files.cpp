// Regular files through file descriptors. Only handles that DosOpen gave
// out are accepted, so a stray handle cannot reach a serial port or a pipe.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <mutex>
#include <set>
#include <string>

#include "host_error.h"
#include "velmora/kernel.h"
#include "velmora/process_wide.h"

namespace velmora::kernel {

// Process-wide (velmora/process_wide.h), so not in an unnamed namespace.
struct VELMORA_PROCESS_WIDE OpenFiles {
    // Guards the set only. It is not held during reads and writes, so slow transfers do not hold
    // up calls on other files.
    std::mutex mutex;
    // A handle is the file descriptor's own number; it is in the set from the end of DosOpen until
    // DosClose.
    std::set<HFILE> handles;
};

namespace {

OpenFiles& Files() {
    return ProcessWide<OpenFiles>();
}

bool IsOpen(HFILE handle) {
    auto& files = Files();
    std::lock_guard lock(files.mutex);
    return files.handles.count(handle) != 0;
}

struct OpenRequest {
    int access = 0;      // O_RDONLY, O_WRONLY or O_RDWR
    int extra = 0;       // O_DSYNC for write-through
    ULONG ifExists = 0;  // OPEN_ACTION_*_IF_EXISTS
    bool createNew = false;
};

// Takes the host's two flag words apart. With flags 0x12, the low nibble 2 means replace an
// existing file and 0x10 means create a missing one. Mode bits that are not looked at here, such
// as OPEN_FLAGS_SEQUENTIAL, are accepted without effect.
APIRET ParseRequest(ULONG flags, ULONG mode, OpenRequest& out) {
    switch (mode & 0x7u) {
        case OPEN_ACCESS_READONLY:
            out.access = O_RDONLY;
            break;
        case OPEN_ACCESS_WRITEONLY:
            out.access = O_WRONLY;
            break;
        case OPEN_ACCESS_READWRITE:
            out.access = O_RDWR;
            break;
        default:
            return ERROR_INVALID_ACCESS;
    }
    ULONG share = mode & 0x70u;
    // The sharing value is checked for range and then dropped: 0x50 to 0x70 are refused.
    if (share > OPEN_SHARE_DENYNONE || (mode & OPEN_FLAGS_DASD) != 0)
        return ERROR_INVALID_PARAMETER;
    // With O_DSYNC each write returns only after its data has been handed to the storage.
    if ((mode & OPEN_FLAGS_WRITE_THROUGH) != 0) out.extra |= O_DSYNC;
    out.ifExists = flags & 0x0Fu;
    ULONG ifNew = flags & 0xF0u;
    if (out.ifExists > OPEN_ACTION_REPLACE_IF_EXISTS ||
        (ifNew != 0 && ifNew != OPEN_ACTION_CREATE_IF_NEW) || (flags & ~0xFFu) != 0)
        return ERROR_INVALID_PARAMETER;
    out.createNew = ifNew == OPEN_ACTION_CREATE_IF_NEW;
    return NO_ERROR;
}

// Opens an existing regular file; -1 with errno set otherwise (ENOENT if
// there is nothing of that name).
int OpenExisting(const char* path, int flags) {
    // O_NONBLOCK keeps a FIFO or device from blocking the open; such
    // entries are refused below anyway.
    int fd = ::open(path, flags | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) return -1;
    struct stat st {};
    // Asks the open descriptor rather than the path, so the entry checked is the one that was
    // opened.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        // Set after close, which may change errno. It must differ from ENOENT, or DosOpen would go
        // on to create a file under a name that is taken.
        errno = EACCES;
        return -1;
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    return fd;
}

APIRET SizeNewFile(int fd, ULONG cbFile, ULONG attribute) {
    // ftruncate lengthens the file with zeros. Both callers pass an empty file, so for cbFile 0
    // there is nothing to do.
    if (cbFile > 0 && ::ftruncate(fd, static_cast<off_t>(cbFile)) != 0)
        return ErrorFromErrno(errno, ERROR_DISK_FULL);
    if ((attribute & FILE_READONLY) != 0) {
        struct stat st {};
        // Takes the write bits from everyone, 0644 becoming 0444. Rights are checked when a file
        // is opened, so the descriptor in hand can still write.
        if (::fstat(fd, &st) == 0) ::fchmod(fd, st.st_mode & ~static_cast<mode_t>(0222));
    }
    return NO_ERROR;
}

}  // namespace
}  // namespace velmora::kernel

using namespace velmora::kernel;

APIRET DosOpen(PCSZ pszFileName, PHFILE phf, PULONG pulAction, ULONG cbFile, ULONG ulAttribute,
               ULONG fsOpenFlags, ULONG fsOpenMode, PEAOP2 peaop2) {
    if (pszFileName == nullptr || *pszFileName == '\0' || phf == nullptr || pulAction == nullptr ||
        peaop2 != nullptr)
        return ERROR_INVALID_PARAMETER;
    // All flags are checked before the file system is touched, so a bad request cannot truncate or
    // create anything.
    OpenRequest request;
    if (APIRET rc = ParseRequest(fsOpenFlags, fsOpenMode, request)) return rc;

    int flags = request.access | request.extra;
    // Looks for an existing file first and creates one only if there is none. With flags 0x11 a
    // present file ends in FILE_EXISTED and a missing one in FILE_CREATED; with 0x10 the first
    // step is left out and a present file is an error.
    for (;;) {
        if (request.ifExists != OPEN_ACTION_FAIL_IF_EXISTS) {
            int truncate = request.ifExists == OPEN_ACTION_REPLACE_IF_EXISTS ? O_TRUNC : 0;
            int fd = OpenExisting(pszFileName, flags | truncate);
            if (fd >= 0) {
                if (truncate != 0) {
                    // Attribute 0 leaves the permissions of a replaced file as they were. On
                    // failure the file stays, already emptied, as it was not made by this call.
                    if (APIRET rc = SizeNewFile(fd, cbFile, 0)) {
                        ::close(fd);
                        return rc;
                    }
                }
                *pulAction = truncate != 0 ? FILE_TRUNCATED : FILE_EXISTED;
                *phf = static_cast<HFILE>(fd);
                break;
            }
            // Only a missing entry may lead on to creation; a directory or device ends here with
            // the EACCES from OpenExisting.
            if (errno != ENOENT) return ErrorFromErrno(errno, ERROR_ACCESS_DENIED);
        }
        if (!request.createNew) {
            // With this action no open has been tried yet, so existence is asked here just to
            // choose the right error.
            if (request.ifExists == OPEN_ACTION_FAIL_IF_EXISTS && ::access(pszFileName, F_OK) == 0)
                return ERROR_OPEN_FAILED;
            return MissingEntryError(pszFileName, ERROR_FILE_NOT_FOUND);
        }
        // O_EXCL makes the check and the creation one step, so FILE_CREATED is reported only for a
        // file that this call made.
        int fd = ::open(pszFileName, flags | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (fd < 0) {
            if (errno == EEXIST) {
                if (request.ifExists == OPEN_ACTION_FAIL_IF_EXISTS) return ERROR_OPEN_FAILED;
                continue;  // created by someone else meanwhile: open it instead
            }
            if (errno == ENOENT) return MissingEntryError(pszFileName, ERROR_PATH_NOT_FOUND);
            return ErrorFromErrno(errno, ERROR_ACCESS_DENIED);
        }
        // The unlink removes only our own file, which O_EXCL has ensured.
        if (APIRET rc = SizeNewFile(fd, cbFile, ulAttribute)) {
            ::close(fd);
            ::unlink(pszFileName);
            return rc;
        }
        *pulAction = FILE_CREATED;
        *phf = static_cast<HFILE>(fd);
        break;
    }
    auto& files = Files();
    // Both ways out of the loop meet here. Registering comes last, so a failed open leaves no
    // handle behind.
    std::lock_guard lock(files.mutex);
    files.handles.insert(*phf);
    return NO_ERROR;
}

APIRET DosRead(HFILE hFile, PVOID pBuffer, ULONG cbRead, PULONG pcbActual) {
    if (pcbActual == nullptr || (pBuffer == nullptr && cbRead > 0)) return ERROR_INVALID_PARAMETER;
    *pcbActual = 0;
    if (!IsOpen(hFile)) return ERROR_INVALID_HANDLE;
    auto* bytes = static_cast<uint8_t*>(pBuffer);
    // A single read may return less than asked. Asking for 10 bytes of a 6-byte file reads 6, then
    // 0, and ends with *pcbActual 6 and NO_ERROR.
    while (*pcbActual < cbRead) {
        ssize_t n = ::read(static_cast<int>(hFile), bytes + *pcbActual, cbRead - *pcbActual);
        if (n < 0 && errno == EINTR) continue;
        // The handle has passed IsOpen, so EBADF is taken to mean a file opened for writing only.
        if (n < 0)
            return errno == EBADF ? ERROR_ACCESS_DENIED : ErrorFromErrno(errno, ERROR_READ_FAULT);
        if (n == 0) break;
        *pcbActual += static_cast<ULONG>(n);
    }
    return NO_ERROR;
}

APIRET DosWrite(HFILE hFile, const VOID* pBuffer, ULONG cbWrite, PULONG pcbActual) {
    if (pcbActual == nullptr || (pBuffer == nullptr && cbWrite > 0)) return ERROR_INVALID_PARAMETER;
    *pcbActual = 0;
    if (!IsOpen(hFile)) return ERROR_INVALID_HANDLE;
    const auto* bytes = static_cast<const uint8_t*>(pBuffer);
    // When the disk fills up, a write may be cut short and the next one fails; *pcbActual then
    // still holds the bytes written before the failure.
    while (*pcbActual < cbWrite) {
        ssize_t n = ::write(static_cast<int>(hFile), bytes + *pcbActual, cbWrite - *pcbActual);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0)
            return errno == EBADF ? ERROR_ACCESS_DENIED : ErrorFromErrno(errno, ERROR_WRITE_FAULT);
        // Without this a write that makes no progress would repeat forever.
        if (n == 0) return ERROR_DISK_FULL;
        *pcbActual += static_cast<ULONG>(n);
    }
    return NO_ERROR;
}

APIRET DosClose(HFILE hFile) {
    auto& files = Files();
    {
        std::lock_guard lock(files.mutex);
        // Must come before close: the system may give the number to another thread's DosOpen at
        // once, and a later erase would strike out that new handle. Of two threads closing the
        // same handle, only one gets past this line.
        if (files.handles.erase(hFile) == 0) return ERROR_INVALID_HANDLE;
    }
    // The descriptor is released even when close reports a late write error.
    return ::close(static_cast<int>(hFile)) == 0 ? NO_ERROR
                                                 : ErrorFromErrno(errno, ERROR_WRITE_FAULT);
}

APIRET DosSetFilePtr(HFILE hFile, LONG ib, ULONG method, PULONG ibActual) {
    if (!IsOpen(hFile)) return ERROR_INVALID_HANDLE;
    int whence = method == FILE_BEGIN     ? SEEK_SET
                 : method == FILE_CURRENT ? SEEK_CUR
                 : method == FILE_END     ? SEEK_END
                                          : -1;
    if (whence < 0) return ERROR_INVALID_FUNCTION;
    int fd = static_cast<int>(hFile);
    // Kept so that a seek that goes too far can be undone.
    off_t before = ::lseek(fd, 0, SEEK_CUR);
    // In a 100-byte file, FILE_END with -10 gives 90; with -200 lseek fails with EINVAL and the
    // position stays where it was.
    off_t position = ::lseek(fd, static_cast<off_t>(ib), whence);
    if (position < 0)
        return errno == EINVAL ? ERROR_NEGATIVE_SEEK
                               : ErrorFromErrno(errno, ERROR_INVALID_PARAMETER);
    // The position must fit the ULONG result; 0xFFFFFFFF is the last one accepted.
    if (position > static_cast<off_t>(UINT32_MAX)) {
        ::lseek(fd, before, SEEK_SET);
        return ERROR_INVALID_PARAMETER;
    }
    if (ibActual != nullptr) *ibActual = static_cast<ULONG>(position);
    return NO_ERROR;
}
