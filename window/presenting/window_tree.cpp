// The window tree as a presenter reads it.
#include <velmora/win_surface.h>

#include "layer/window_record.h"

namespace velmora::win {

std::vector<HWND> ChildWindows(HWND parent) {
    auto lock = WindowLock();
    Window* window = FindLocked(parent);
    return window ? window->children : std::vector<HWND>{};
}

}  // namespace velmora::win
