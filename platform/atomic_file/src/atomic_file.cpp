#include "velmora/atomic_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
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

// A name no other writer guesses: O_EXCL makes it unique, the random part
// keeps two processes (or a leftover of an earlier one) from colliding.
std::string TemporaryName(const std::string& path) {
    static thread_local std::mt19937_64 generator{std::random_device{}()};
    return path + ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(generator());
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
                                  AtomicWriteMode mode, DirectorySync sync) {
    struct stat old {};
    bool exists = ::stat(path.c_str(), &old) == 0;
    if (exists && mode == AtomicWriteMode::kCreateNew) return {EEXIST};
    if (exists && !S_ISREG(old.st_mode)) return {EISDIR};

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
    for (auto part : parts)
        if (!WriteAll(fd, part)) return fail(errno);
    if (::fsync(fd) != 0) return fail(errno);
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
    if (sync == DirectorySync::kByCaller) return {};
    return SyncDirectory(DirectoryOf(path));
}

}  // namespace velmora
