/*
 * Reads a whole file into memory and turns each refusal into a message that starts with its path.
 * The file type is checked by name, then again on the open descriptor, and only then is the size
 * taken and the content read.
 */
#include "input_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace velmora::cli {
namespace {

CliError Refuse(const std::string& path, const std::string& why) {
    return {kExitBadInput, path + ": " + why};
}

// Meant for modes already known not to be regular; a regular file would be called "a special
// file".
const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) return "a directory";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
    return "a special file";
}

std::string NotRegular(mode_t mode) {
    return std::string("is ") + KindOf(mode) + ", not a regular file";
}

// Rounds down to whole MiB: 16u << 20 shows as "16 MiB".
std::string MiB(size_t bytes) {
    return std::to_string(bytes >> 20) + " MiB";
}

}  // namespace

Outcome<std::vector<uint8_t>> ReadInputFile(const std::string& path, size_t limit) {
    // Checked before opening, so that nothing with side effects is opened.
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return Refuse(path, std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return Refuse(path, NotRegular(info.st_mode));
    // O_NONBLOCK keeps the open from waiting if the name has become a FIFO, and O_NOCTTY keeps a
    // terminal from becoming the controlling one.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) return Refuse(path, std::strerror(errno));
    // Closes the descriptor on every return below.
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    // The name may have been replaced since the check above.
    if (::fstat(fd, &info) != 0) return Refuse(path, std::strerror(errno));
    if (!S_ISREG(info.st_mode)) return Refuse(path, NotRegular(info.st_mode));
    if (static_cast<uint64_t>(info.st_size) > limit)
        return Refuse(path, "too large (" + std::to_string(info.st_size) + " bytes; the limit is " +
                                MiB(limit) + ")");
    std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
    size_t done = 0;
    // A read may deliver less than asked for, hence the loop. An empty file skips it and gives an
    // empty vector.
    while (done < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        // A signal arrived before any data did; the read is simply repeated.
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return Refuse(path, std::string("cannot be read: ") + std::strerror(errno));
        if (n == 0) return Refuse(path, "became shorter while it was read");
        done += static_cast<size_t>(n);
    }
    return bytes;
}

}  // namespace velmora::cli
