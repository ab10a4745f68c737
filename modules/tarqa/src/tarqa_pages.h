// The Tarq module's two notebook pages.
#pragma once

#include <velmora/win.h>

namespace velmora::tarqa {

// Camera page (dialog 385): the camera's pictures.
MRESULT CameraPageProc(HWND page, ULONG msg, MPARAM mp1, MPARAM mp2);
// File page (dialog 257): picture files; the module's main page.
MRESULT FilePageProc(HWND page, ULONG msg, MPARAM mp1, MPARAM mp2);

}  // namespace velmora::tarqa
