// Directories and the one drive of this host: drive 3 ("C:") is the tree
// under "/", and drive 0 means the current drive, as the Dos… calls define it.
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstring>

#include "host_error.h"
#include "velmora/kernel.h"

namespace {

bool IsTheDrive(ULONG disknum) {
    return disknum == 0 || disknum == VELMORA_ROOT_DRIVE;
}

// Saturates instead of truncating: a count of 0x100000000 would otherwise become 0 when cut to 32
// bits.
ULONG Clamp(unsigned long long value) {
    return value > UINT32_MAX ? UINT32_MAX : static_cast<ULONG>(value);
}

}  // namespace

using namespace velmora::kernel;

APIRET DosCreateDir(PCSZ pszDirName, PEAOP2 peaop2) {
    if (pszDirName == nullptr || *pszDirName == '\0' || peaop2 != nullptr)
        return ERROR_INVALID_PARAMETER;
    // The process umask still removes bits from 0777; with umask 022 the directory gets 0755.
    if (::mkdir(pszDirName, 0777) == 0) return NO_ERROR;
    // These two cases are settled here because the call's contract fixes their codes; other errors
    // go through the shared mapping.
    switch (errno) {
        case EEXIST:
            return ERROR_ACCESS_DENIED;
        case ENOENT:
            return ERROR_PATH_NOT_FOUND;
        default:
            return ErrorFromErrno(errno, ERROR_ACCESS_DENIED);
    }
}

APIRET DosQueryCurrentDisk(PULONG pdisknum, PULONG plogical) {
    if (pdisknum == nullptr || plogical == nullptr) return ERROR_INVALID_PARAMETER;
    *pdisknum = VELMORA_ROOT_DRIVE;
    *plogical = 1u << (VELMORA_ROOT_DRIVE - 1);
    return NO_ERROR;
}

APIRET DosQueryCurrentDir(ULONG disknum, PBYTE pBuf, PULONG pcbBuf) {
    if (pcbBuf == nullptr) return ERROR_INVALID_PARAMETER;
    if (!IsTheDrive(disknum)) return ERROR_INVALID_DRIVE;
    char cwd[PATH_MAX];
    if (::getcwd(cwd, sizeof cwd) == nullptr) return ErrorFromErrno(errno, ERROR_PATH_NOT_FOUND);
    const char* relative = cwd + 1;  // DosQueryCurrentDir answers without the leading '/'
    // The count includes the terminating zero, so "/home/u" needs 7 bytes and the root, where
    // relative is empty, needs 1.
    ULONG needed = static_cast<ULONG>(std::strlen(relative) + 1);
    // A null buffer works as a size query. Nothing is copied on this path, and on success *pcbBuf
    // keeps the caller's value.
    if (pBuf == nullptr || *pcbBuf < needed) {
        *pcbBuf = needed;
        return ERROR_BUFFER_OVERFLOW;
    }
    std::memcpy(pBuf, relative, needed);
    return NO_ERROR;
}

APIRET DosQueryFSInfo(ULONG disknum, ULONG infolevel, PVOID pBuf, ULONG cbBuf) {
    if (!IsTheDrive(disknum)) return ERROR_INVALID_DRIVE;
    if (infolevel != FSIL_ALLOC) return ERROR_INVALID_LEVEL;
    if (pBuf == nullptr) return ERROR_INVALID_PARAMETER;
    if (cbBuf < sizeof(FSALLOCATE)) return ERROR_BUFFER_OVERFLOW;
    struct statvfs fs {};
    if (::statvfs(disknum == 0 ? "." : "/", &fs) != 0) return ERROR_NOT_READY;
    constexpr unsigned long kSector = 512;
    // statvfs counts f_blocks and f_bavail in f_frsize units, so that size is preferred and
    // f_bsize only stands in when it is zero. A 4096-byte unit gives 4096 / 512 = 8 sectors per
    // unit.
    unsigned long unit = fs.f_frsize != 0 ? fs.f_frsize : fs.f_bsize;
    FSALLOCATE info{};
    info.cbSector = static_cast<USHORT>(kSector);
    info.cSectorUnit = static_cast<ULONG>(unit >= kSector ? unit / kSector : 1);
    info.cUnit = Clamp(fs.f_blocks);
    info.cUnitAvail = Clamp(fs.f_bavail);
    // Filled locally and copied as bytes, so pBuf needs no particular alignment and failed calls
    // leave it untouched.
    std::memcpy(pBuf, &info, sizeof info);
    return NO_ERROR;
}
