/*
 * Probes the file system with a one-entry search and scans names for control bytes.
 */
#include "saving/path_probe.h"

#include <velmora/kernel.h>
#include <velmora/kernel_errors.h>

#include <algorithm>

namespace velmora::app {

bool PathEntryExists(const std::string& path, ULONG attributes) {
    HDIR dir = HDIR_CREATE;
    FILEFINDBUF3 found;
    ULONG count = 1;
    if (DosFindFirst(path.c_str(), &dir, attributes, &found, sizeof found, &count, FIL_STANDARD) !=
        NO_ERROR) {
        // Any search error, not just a missing entry, reads as absent.
        return false;
    }
    DosFindClose(dir);
    return true;
}

bool HasControlCharacter(std::string_view text) {
    return std::any_of(text.begin(), text.end(), [](char c) {
        // Where char is signed, bytes from 0x80 up would be negative and pass for control
        // characters.
        auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
}

}  // namespace velmora::app
