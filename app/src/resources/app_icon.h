// velmora's icons (icon 1, the main frame's), registered with its resources.
#pragma once

#include <velmora/win.h>

namespace velmora::app {

const ICONSET& AppIcons();

}  // namespace velmora::app
