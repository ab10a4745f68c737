// Questions asked of a file name before a save run uses it.
#pragma once

#include <velmora/os_types.h>

#include <string>
#include <string_view>

namespace velmora::app {

// Whether an entry matching the DosFindFirst attribute mask exists at `path`.
bool PathEntryExists(const std::string& path, ULONG attributes);

// Names typed or stored with control characters are refused, never used.
bool HasControlCharacter(std::string_view text);

}  // namespace velmora::app
