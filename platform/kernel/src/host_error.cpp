/*
 * Turns errno values into result codes with one switch, and settles separately whether a missing
 * entry's own directory is there. Several errno values share a code, so the mapping cannot be
 * reversed. The directory check asks the file system afresh instead of reading errno, so its
 * answer holds for the moment of the call.
 */
#include "host_error.h"

#include <sys/stat.h>

#include <cerrno>

namespace velmora::kernel {

APIRET ErrorFromErrno(int error, APIRET fallback) {
    switch (error) {
        case 0:
            return NO_ERROR;
        case ENOENT:
            return ERROR_FILE_NOT_FOUND;
        case ENOTDIR:
        case ELOOP:
            return ERROR_PATH_NOT_FOUND;
        case EACCES:
        case EPERM:
        case EISDIR:
        case ETXTBSY:
            return ERROR_ACCESS_DENIED;
        case EROFS:
            return ERROR_WRITE_PROTECT;
        case ENOSPC:
        case EDQUOT:
        case EFBIG:
            return ERROR_DISK_FULL;
        case EMFILE:
        case ENFILE:
            return ERROR_TOO_MANY_OPEN_FILES;
        case ENOMEM:
            return ERROR_NOT_ENOUGH_MEMORY;
        case ENAMETOOLONG:
            return ERROR_FILENAME_EXCED_RANGE;
        case EEXIST:
            return ERROR_FILE_EXISTS;
        case EBADF:
            return ERROR_INVALID_HANDLE;
        case EINVAL:
            return ERROR_INVALID_PARAMETER;
        case EINTR:
            return ERROR_INTERRUPT;
        default:
            return fallback;
    }
}

APIRET MissingEntryError(const std::string& path, APIRET entryMissing) {
    std::string dir = path;
    while (dir.size() > 1 && dir.back() == '/') dir.pop_back();
    auto slash = dir.find_last_of('/');
    if (slash == std::string::npos) return entryMissing;  // the current directory exists
    // Cutting at the slash leaves the parent: "/a/b/" was trimmed to "/a/b" and becomes "/a",
    // while "/x" has its slash at 0 and keeps one character, "/".
    dir.resize(slash == 0 ? 1 : slash);
    struct stat st {};
    if (::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return ERROR_PATH_NOT_FOUND;
    return entryMissing;
}

}  // namespace velmora::kernel
