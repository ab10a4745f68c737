#include "sys_values.h"

#include <velmora/win_surface.h>

#include <algorithm>
#include <atomic>

#include "thread_state.h"

namespace velmora::win {
namespace {

std::atomic<LONG> desktopWidth{1024};
std::atomic<LONG> desktopHeight{768};
std::atomic<LONG> dialogFontWidth{6};
std::atomic<LONG> dialogFontHeight{12};
// A size border and title bar as the desktop draws them.
std::atomic<LONG> sizeBorderX{4};
std::atomic<LONG> sizeBorderY{4};
std::atomic<LONG> titleBar{22};

}  // namespace

LONG DesktopWidth() {
    return desktopWidth;
}
LONG DesktopHeight() {
    return desktopHeight;
}

void SetDesktopSize(LONG width, LONG height) {
    desktopWidth = width;
    desktopHeight = height;
}

LONG DialogFontWidth() {
    return dialogFontWidth;
}
LONG DialogFontHeight() {
    return dialogFontHeight;
}

bool SetDialogFont(LONG averageCharWidth, LONG height) {
    if (averageCharWidth <= 0 || height <= 0) return false;
    dialogFontWidth = averageCharWidth;
    dialogFontHeight = height;
    return true;
}

void SetSizeBorderDecoration(RECTL widths) {
    // The decoration's bottom is the border; the rest of its top the title
    // bar; a border as wide on both sides.
    sizeBorderX = std::max<LONG>((widths.xLeft + widths.xRight) / 2, 0);
    sizeBorderY = std::max<LONG>(widths.yBottom, 0);
    titleBar = std::max<LONG>(widths.yTop - widths.yBottom, 0);
}

}  // namespace velmora::win

using namespace velmora::win;

VELMORA_EXPORT LONG WinQuerySysValue(HWND /*hwndDesktop*/, LONG iSysValue) {
    switch (iSysValue) {
        case SV_CXSCREEN:
            return DesktopWidth();
        case SV_CYSCREEN:
            return DesktopHeight();
        case SV_CXSIZEBORDER:
            return sizeBorderX;
        case SV_CYSIZEBORDER:
            return sizeBorderY;
        case SV_CXBORDER:
        case SV_CYBORDER:
            return 1;
        case SV_CXDLGFRAME:
        case SV_CYDLGFRAME:
            return 3;
        case SV_CXVSCROLL:
        case SV_CYHSCROLL:
            return 16;
        case SV_CYTITLEBAR:
            return titleBar;
        case SV_CYMENU:
            return 20;
        case SV_CXICON:
        case SV_CYICON:
            return 32;
        default:
            SetLastError(1);
            return 0;
    }
}
