// The procedures of velmora's three notebook pages. Each keeps the
// AppState it gets as creation parameter in window word QWL_USER.
#pragma once

#include <velmora/win.h>

#include "app_state.h"

namespace velmora::app {

MRESULT CameraSelectPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT VersionPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
MRESULT OptionsPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// WM_INITDLG: keeps the creation parameter, the AppState.
inline void KeepPageAppState(HWND page, MPARAM createParams) {
    WinSetWindowPtr(page, QWL_USER, PVOIDFROMMP(createParams));
}
inline AppState* PageAppState(HWND page) {
    return static_cast<AppState*>(WinQueryWindowPtr(page, QWL_USER));
}

}  // namespace velmora::app
