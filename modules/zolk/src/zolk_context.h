// The Zolk module's context: the camera opened through the camera library
// and its one page.
#pragma once

#include <velmora/os_types.h>

#include "velmora/module_host.h"
#include "velmora/sdk_camera.h"
#include "velmora/sdk_functions.h"

namespace velmora::zolk {

inline constexpr ULONG kPageDialog = 257;
inline constexpr ULONG kInformationDialog = 513;
inline constexpr ULONG kTabText = 257;
inline constexpr ULONG kCountText = 4097;

struct ModuleContext : ModuleHost {
    HWND page = 0;
    SdkCamera sdk;
    LONG cameraCount = 0;
};

// Module-wide: the library's functions (resolved on the first InitCamera).
const SdkFunctions& Sdk();

// The page (dialog 257), also the module's main page.
MRESULT PageProc(HWND page, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace velmora::zolk
