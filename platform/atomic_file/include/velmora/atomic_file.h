// Replaces a file as one step: the bytes go to a temporary file in the same
// directory, which is synced and renamed over the target. A failure at any
// point leaves the previous file as it was and no temporary behind.
#ifndef VELMORA_ATOMIC_FILE_H
#define VELMORA_ATOMIC_FILE_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace velmora {

enum class AtomicWriteMode {
    kReplace,    // an existing file is replaced (its permissions are kept)
    kCreateNew,  // an existing file is an error and stays untouched
};

struct AtomicWriteResult {
    int error = 0;  // errno of the failing step, 0 on success
    bool ok() const { return error == 0; }
};

// Writes `parts` one after another as the new content of `path`.
AtomicWriteResult AtomicWriteFile(const std::string& path,
                                  std::span<const std::span<const uint8_t>> parts,
                                  AtomicWriteMode mode = AtomicWriteMode::kReplace);

inline AtomicWriteResult AtomicWriteFile(const std::string& path, std::span<const uint8_t> bytes,
                                         AtomicWriteMode mode = AtomicWriteMode::kReplace) {
    std::span<const uint8_t> parts[] = {bytes};
    return AtomicWriteFile(path, parts, mode);
}

}  // namespace velmora

#endif
