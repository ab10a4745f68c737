// System values of the desktop: its size and the sizes of frame parts.
#pragma once

#include <velmora/win.h>

namespace velmora::win {

// SV_CXSIZEBORDER, SV_CYSIZEBORDER and SV_CYTITLEBAR from the desktop's
// decoration of a sizeable frame with a title bar (left, bottom, right, top).
void SetSizeBorderDecoration(RECTL widths);

LONG DesktopWidth();
LONG DesktopHeight();
void SetDesktopSize(LONG width, LONG height);

// Dialog units are a quarter of the dialog font's average character width
// and an eighth of its height: 6 x 12 headless, the presenter's font's
// figures when it shows the windows.
LONG DialogFontWidth();
LONG DialogFontHeight();

inline LONG DialogUnitsToPelsX(LONG units) {
    return units * DialogFontWidth() / 4;
}
inline LONG DialogUnitsToPelsY(LONG units) {
    return units * DialogFontHeight() / 8;
}

}  // namespace velmora::win
