// Module names read from velmora.ini: only a bare name (letters, digits,
// '_' and '-') is ever handed to the module loader, so a settings file
// cannot make velmora load a library from a path of its choosing.
#pragma once

#include <string_view>

namespace velmora::app {

bool IsBareModuleName(std::string_view name);

}  // namespace velmora::app
