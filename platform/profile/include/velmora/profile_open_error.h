// Why a profile file cannot be opened, in words a person can act on: the
// file and the first fault ("velmora.ini: line 13: = is missing after the
// key name", "...: not a regular file", "...: Permission denied"). Reads
// only; the file is never changed.
#pragma once

#include <string>

namespace velmora {

// Empty when PrfOpenProfile would open it (a missing file opens empty).
std::string ProfileOpenError(const std::string& fileName);

}  // namespace velmora
