// System values of the desktop: its size and the sizes of frame parts.
#pragma once

#include <velmora/win.h>

namespace velmora::win {

LONG DesktopWidth();
LONG DesktopHeight();
void SetDesktopSize(LONG width, LONG height);

// Dialog units are a quarter of the dialog font's average character width
// and an eighth of its height.
inline constexpr LONG kDialogFontWidth = 6;
inline constexpr LONG kDialogFontHeight = 12;

inline LONG DialogUnitsToPelsX(LONG units) {
    return units * kDialogFontWidth / 4;
}
inline LONG DialogUnitsToPelsY(LONG units) {
    return units * kDialogFontHeight / 8;
}

}  // namespace velmora::win
