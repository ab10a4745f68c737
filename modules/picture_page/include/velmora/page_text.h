// Page and message texts with numbers: each "%d" of a resource text takes
// the next number. The texts are never used as printf formats, so a camera
// or a translation cannot make them read arguments that are not there.
#ifndef VELMORA_PAGE_TEXT_H
#define VELMORA_PAGE_TEXT_H

#include <velmora/os_types.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace velmora {

// "%d" missing numbers become "", numbers without a "%d" are dropped.
std::string FillNumbers(std::string_view text, std::initializer_list<long> numbers);

// A string of the module's resources ("" if it has none of that id).
std::string ModuleString(HMODULE module, ULONG id);

}  // namespace velmora

#endif
