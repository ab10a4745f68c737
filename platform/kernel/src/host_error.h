// Mapping of POSIX errors to the kernel calls' result codes, in one place.
#pragma once

#include <string>

#include "velmora/kernel.h"

namespace velmora::kernel {

// `fallback` is the answer for errors without a closer code.
APIRET ErrorFromErrno(int error, APIRET fallback);

// For ENOENT on `path`: ERROR_PATH_NOT_FOUND if its directory is missing,
// else `entryMissing`.
APIRET MissingEntryError(const std::string& path, APIRET entryMissing);

}  // namespace velmora::kernel
