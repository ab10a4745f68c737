/*
 * Keeps one settings file as parsed data in memory and writes changes back whole. A stamp stored
 * with each successful read tells whether the cached data still matches the disk, so reading
 * parses again only when the stamps differ. A change runs in a fixed order under a folder lock:
 * read again, edit a copy, write it, then adopt the copy and its new stamp. When a step fails, the
 * last contents that parsed stay in place.
 */
#include "profile_store.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <span>

#include "velmora/atomic_file.h"

namespace velmora {
namespace {

ProfileFileStamp StampOf(const struct stat& st) {
    return ProfileFileStamp{
        true, st.st_dev, st.st_ino, st.st_size,
        static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec};
}

// Stamp of the file now; exists = false if there is none.
std::optional<ProfileFileStamp> StatPath(const std::string& path) {
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0) return StampOf(st);
    if (errno == ENOENT) return ProfileFileStamp{};
    return std::nullopt;
}

// Appends until end of file; an oversized file costs at most one 65536-byte chunk beyond the
// limit.
bool ReadWhole(int fd, std::string& out) {
    char chunk[65536];
    for (;;) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) return true;
        out.append(chunk, static_cast<size_t>(n));
        if (out.size() > kProfileFileLimit) return true;  // the parser refuses it
    }
}

// The file locked for the time of one change. The lock is on the folder, not
// on the file, because every write replaces the file by a new one.
class FolderLock {
  public:
    // Close-on-exec matters here: a program started meanwhile would otherwise inherit the
    // descriptor and hold the lock after this object is gone.
    explicit FolderLock(const std::string& directory)
        : fd_(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        if (fd_ < 0) return;
        int rc;
        do {
            rc = ::flock(fd_, LOCK_EX);
        } while (rc != 0 && errno == EINTR);
        locked_ = rc == 0;
    }
    ~FolderLock() {
        if (fd_ >= 0) ::close(fd_);  // also releases the lock
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    bool locked() const { return locked_; }

  private:
    int fd_;
    bool locked_ = false;
};

}  // namespace

std::optional<ProfileStore> ProfileStore::Open(const std::string& fileName, std::string* error) {
    auto slash = fileName.find_last_of('/');
    // "a.ini" gives ".", "/a.ini" gives "/" and "/x/a.ini" gives "/x"; a trailing slash leaves an
    // empty name, which is refused.
    std::string folder = slash == std::string::npos ? "."
                         : slash == 0               ? "/"
                                                    : fileName.substr(0, slash);
    std::string name = slash == std::string::npos ? fileName : fileName.substr(slash + 1);
    if (name.empty() || name == "." || name == "..") {
        *error = "not a file name: " + fileName;
        return std::nullopt;
    }
    char resolved[PATH_MAX];
    // Only the folder is resolved, since the file may not exist yet. The absolute path stays right
    // when the process changes its current directory.
    if (::realpath(folder.c_str(), resolved) == nullptr) {
        *error = folder + ": " + std::strerror(errno);
        return std::nullopt;
    }
    std::string directory = resolved;
    std::string path = (directory == "/" ? "" : directory) + "/" + name;
    // A linked file is changed where it lives; replacing the link itself
    // would cut it off.
    struct stat link {};
    if (::lstat(path.c_str(), &link) == 0 && S_ISLNK(link.st_mode) &&
        ::realpath(path.c_str(), resolved) != nullptr) {
        path = resolved;
        // The lock folder follows the target, so writers coming through the link and writers using
        // the real path exclude each other.
        directory = path.substr(0, path.find_last_of('/'));
        if (directory.empty()) directory = "/";
    }
    ProfileStore store(directory, path);
    if (!store.Reload()) {
        *error = store.lastError_;
        return std::nullopt;
    }
    return store;
}

bool ProfileStore::Reload() {
    // Without O_NONBLOCK, opening a FIFO would wait for a writer instead of reaching the
    // regular-file check below.
    int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno != ENOENT) {
            lastError_ = path_ + ": " + std::strerror(errno);
            return false;
        }
        data_ = ProfileData();
        stamp_ = ProfileFileStamp{};
        return true;
    }
    struct stat st {};
    std::string text;
    // The stamp comes from the open descriptor and before the read, so it belongs to the file
    // being read, and a later modification shows up as a different stamp.
    bool read = ::fstat(fd, &st) == 0 && S_ISREG(st.st_mode) && ReadWhole(fd, text);
    int readError = errno;
    ::close(fd);
    if (!read) {
        lastError_ =
            path_ + ": " + (S_ISREG(st.st_mode) ? std::strerror(readError) : "not a regular file");
        return false;
    }
    ProfileParseResult parsed = ParseProfileText(text);
    if (!parsed.ok) {
        lastError_ = path_ + ": " + parsed.error;
        return false;
    }
    data_ = std::move(parsed.data);
    stamp_ = StampOf(st);
    return true;
}

const ProfileData& ProfileStore::Current() {
    auto now = StatPath(path_);
    // A failed reload leaves the old stamp too, so the next call tries again.
    if (now && !(*now == stamp_)) Reload();
    return data_;
}

bool ProfileStore::Update(const std::function<bool(ProfileData&)>& change) {
    FolderLock lock(directory_);
    if (!lock.locked()) {
        lastError_ = directory_ + ": cannot be locked";
        return false;
    }
    // Always from the file itself: another process may have written it.
    if (!Reload()) return false;
    ProfileData next = data_;
    if (!change(next)) return true;
    // Replacing a file needs write permission on the folder only, so a read-only file has to be
    // refused explicitly.
    if (stamp_.exists && ::access(path_.c_str(), W_OK) != 0) {
        lastError_ = path_ + ": " + std::strerror(errno);
        return false;
    }
    std::string text = FormatProfileText(next);
    if (text.size() > kProfileFileLimit) {
        lastError_ = path_ + ": the settings would exceed 16 MiB";
        return false;
    }
    auto bytes = std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    AtomicWriteResult written = AtomicWriteFile(path_, bytes);
    if (!written.ok()) {
        lastError_ = path_ + ": " + std::strerror(written.error);
        return false;
    }
    data_ = std::move(next);
    // Still under the lock, so the stamp is that of the file just written and the next Current
    // need not parse it again.
    if (auto now = StatPath(path_)) stamp_ = *now;
    return true;
}

}  // namespace velmora
