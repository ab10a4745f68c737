// Replaces a file as one step: the bytes go to a temporary file in the same
// directory, which is synced and renamed over the target, and the directory
// is synced so that the new name survives a crash. A failure at any point
// leaves the previous file as it was and no temporary behind. A caller
// writing many files into one directory may sync the directory once for all
// of them (DirectorySync::kByCaller, then SyncDirectory).
#pragma once

#include <cstddef>
#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>

namespace velmora {

enum class AtomicWriteMode {
    kReplace,    // an existing file is replaced (its permissions are kept)
    kCreateNew,  // an existing file is an error and stays untouched
};

enum class DirectorySync {
    kEachFile,  // the file is durable when the write returns
    kByCaller,  // its content is; its name only after SyncDirectory
};

struct AtomicWriteResult {
    int error = 0;  // errno of the failing step, 0 on success
    bool ok() const { return error == 0; }
};

// Writes `parts` one after another as the new content of `path`. With
// `modified`, the file carries that modification time (synced with its
// content), else the time of the write.
AtomicWriteResult AtomicWriteFile(const std::string& path,
                                  std::span<const std::span<const uint8_t>> parts,
                                  AtomicWriteMode mode = AtomicWriteMode::kReplace,
                                  DirectorySync sync = DirectorySync::kEachFile,
                                  std::optional<std::time_t> modified = std::nullopt);

inline AtomicWriteResult AtomicWriteFile(const std::string& path, std::span<const uint8_t> bytes,
                                         AtomicWriteMode mode = AtomicWriteMode::kReplace,
                                         DirectorySync sync = DirectorySync::kEachFile,
                                         std::optional<std::time_t> modified = std::nullopt) {
    std::span<const uint8_t> parts[] = {bytes};
    return AtomicWriteFile(path, parts, mode, sync, modified);
}

// Makes the names written into `directory` so far durable.
AtomicWriteResult SyncDirectory(const std::string& directory);

// The directory a file of `path` is written into ("." for a bare name).
std::string DirectoryOf(const std::string& path);

}  // namespace velmora
