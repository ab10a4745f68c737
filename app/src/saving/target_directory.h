// The directory a save run writes into: made usable before each picture,
// with the missing levels created on the user's word.
#pragma once

#include <velmora/win.h>

#include <string>
#include <string_view>

namespace velmora::app {

// Directory texts come from velmora.ini and the dialog: one with control
// characters is refused rather than created.
bool IsUsableDirectoryText(std::string_view directory);

enum class DirectoryState { kUsable, kMissing, kRefused };

// Puts the text into the form the run uses ("" becomes ".", repeated and
// trailing '/' go; "/" is the root and stays) and probes it. The text is a
// zero-terminated field of `size` bytes, changed in place.
DirectoryState ProbeTargetDirectory(char* directory, unsigned size);

struct DirectoryCreation {
    bool created = false;
    std::string failedLevel;  // the level that could not be created
};

// Creates every missing level of the directory, from the first missing one
// below an existing directory (or the top of a relative name) downward.
DirectoryCreation CreateTargetDirectory(std::string_view directory);

// The check before each picture of a save run: refuses an unusable text
// (message 4110), asks once before creating a missing directory (4113) and
// names a level it could not create (4114). Answers 0 when the directory is
// there, else kDirectoryUnusable.
USHORT CheckTargetDirectory(HWND owner, char* directory, unsigned size);

}  // namespace velmora::app
