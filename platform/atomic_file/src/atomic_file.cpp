#include "velmora/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <optional>
#include <random>

namespace velmora {
namespace {

bool WriteAll(int fd, std::span<const uint8_t> bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

// The content (and the modification time asked for), on disk: 0 or the
// errno of the failing step.
int WriteDurably(int fd, std::span<const std::span<const uint8_t>> parts,
                 std::optional<std::time_t> modified) {
    for (auto part : parts)
        if (!WriteAll(fd, part)) return errno;
    if (modified) {
        const timespec times[2] = {{0, UTIME_OMIT}, {*modified, 0}};
        if (::futimens(fd, times) != 0) return errno;
    }
    return ::fsync(fd) == 0 ? 0 : errno;
}

// A name no other writer guesses: O_EXCL makes it unique, the random part
// keeps two processes (or a leftover of an earlier one) from colliding.
std::string TemporaryName(const std::string& path) {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(generator());
}

// A new file written as a file without a name (O_TMPFILE) that gets its
// name when it is whole: one change of the directory, where a named
// temporary takes three (create, link, unlink) and writers of many files
// into one directory queue for its lock. The name comes through
// /proc/self/fd, since linking the descriptor itself needs a privilege.
// Nothing when the file system (or a missing /proc) does not allow it.
std::optional<int> CreateWithoutTemporaryName(const std::string& path,
                                              std::span<const std::span<const uint8_t>> parts,
                                              std::optional<std::time_t> modified) {
    static const bool procFds = ::access("/proc/self/fd", X_OK) == 0;
    if (!procFds) return std::nullopt;
    // open() with 0666 lets the kernel apply the umask to a new file.
    int fd = ::open(DirectoryOf(path).c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    if (fd < 0) return std::nullopt;
    int error = WriteDurably(fd, parts, modified);
    // linkat() refuses an existing target, so a file that appeared since the
    // caller's check is still not replaced.
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    if (error == 0 && ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW))
        error = errno;
    if (::close(fd) != 0 && error == 0) {
        error = errno;
        ::unlink(path.c_str());
    }
    return error;
}

}  // namespace

std::string DirectoryOf(const std::string& path) {
    auto slash = path.find_last_of('/');
    if (slash == std::string::npos) return ".";
    if (slash == 0) return "/";
    return path.substr(0, slash);
}

AtomicWriteResult SyncDirectory(const std::string& directory) {
    int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return {errno};
    int rc = ::fsync(fd) == 0 ? 0 : errno;
    ::close(fd);
    return {rc};
}

AtomicWriteResult AtomicWriteFile(const std::string& path,
                                  std::span<const std::span<const uint8_t>> parts,
                                  AtomicWriteMode mode, DirectorySync sync,
                                  std::optional<std::time_t> modified) {
    struct stat old {};
    bool exists = ::stat(path.c_str(), &old) == 0;
    if (exists && mode == AtomicWriteMode::kCreateNew) return {EEXIST};
    if (exists && !S_ISREG(old.st_mode)) return {EISDIR};
    auto synced = [&]() -> AtomicWriteResult {
        if (sync == DirectorySync::kByCaller) return {};
        return SyncDirectory(DirectoryOf(path));
    };
    if (mode == AtomicWriteMode::kCreateNew) {
        if (auto created = CreateWithoutTemporaryName(path, parts, modified))
            return *created != 0 ? AtomicWriteResult{*created} : synced();
    }

    // open() with 0666 lets the kernel apply the umask to a new file; an
    // existing file's permissions are copied over afterwards.
    std::string name;
    int fd = -1;
    for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
        name = TemporaryName(path);
        fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0 && errno != EEXIST) return {errno};
    }
    if (fd < 0) return {EEXIST};

    auto fail = [&](int error) {
        ::close(fd);
        ::unlink(name.c_str());
        return AtomicWriteResult{error};
    };
    if (exists && ::fchmod(fd, old.st_mode & 07777) != 0) return fail(errno);
    if (int error = WriteDurably(fd, parts, modified); error != 0) return fail(error);
    if (::close(fd) != 0) {
        int error = errno;
        ::unlink(name.c_str());
        return {error};
    }
    if (mode == AtomicWriteMode::kCreateNew) {
        // link() refuses an existing target, so a file that appeared since the
        // check above is still not replaced.
        if (::link(name.c_str(), path.c_str()) != 0) {
            int error = errno;
            ::unlink(name.c_str());
            return {error};
        }
        ::unlink(name.c_str());
    } else if (::rename(name.c_str(), path.c_str()) != 0) {
        int error = errno;
        ::unlink(name.c_str());
        return {error};
    }
    return synced();
}

}  // namespace velmora
