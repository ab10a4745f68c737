// The module's resource texts; their numbers are filled in with
// FormatMessageText.
#pragma once

#include <velmora/message_format.h>
#include <velmora/os_types.h>

#include <string>

namespace velmora {

// A string of the module's resources ("" if it has none of that id).
std::string ModuleString(HMODULE module, ULONG id);

}  // namespace velmora
