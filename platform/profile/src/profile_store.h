// One profile file on disk: reading it, noticing that another process has
// replaced it, and changing it under a lock so that writers in several
// processes never lose each other's keys.
#pragma once

#include <sys/types.h>

#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "velmora/process_wide.h"
#include "velmora/profile_text.h"

namespace velmora {

// What identifies one version of the file.
struct VELMORA_PROCESS_WIDE ProfileFileStamp {
    bool exists = false;
    dev_t device = 0;
    ino_t inode = 0;
    off_t size = 0;
    long long modifiedNs = 0;
    bool operator==(const ProfileFileStamp&) const = default;
};

class VELMORA_PROCESS_WIDE ProfileStore {
  public:
    // Opens and reads the file; nullopt (with *error set) if its folder is
    // missing or the file cannot be read or parsed.
    static std::optional<ProfileStore> Open(const std::string& fileName, std::string* error);

    // The contents, re-read first if the file was replaced meanwhile (a
    // replacement that does not parse is ignored; the last good contents stay).
    const ProfileData& Current();

    // Applies `change` to the newest contents under the file lock and writes
    // the result if `change` answered true. False if the file could not be
    // locked, read, parsed or written; the file is unchanged then.
    bool Update(const std::function<bool(ProfileData&)>& change);

    // Why the last Open, Update or re-read failed.
    const std::string& lastError() const { return lastError_; }

  private:
    ProfileStore(std::string directory, std::string path)
        : directory_(std::move(directory)), path_(std::move(path)) {}
    bool Reload();

    std::string directory_;  // absolute, locked while the file changes
    std::string path_;       // absolute
    ProfileData data_;
    ProfileFileStamp stamp_;
    std::string lastError_;
};

}  // namespace velmora
