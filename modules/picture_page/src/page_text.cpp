/*
 * Loads a resource string through a 512-byte stack buffer; a length of 0 gives an empty string.
 */
#include "velmora/page_text.h"

#include <velmora/win.h>

namespace velmora {

std::string ModuleString(HMODULE module, ULONG id) {
    char text[512] = {};
    const LONG length = WinLoadString(0, module, id, sizeof text, text);
    return std::string(text, length > 0 ? static_cast<size_t>(length) : 0);
}

}  // namespace velmora
