// WinDrawText: one line of text placed in a rectangle.
#include <cstring>

#include "graphics_state.h"
#include "text_raster.h"

using namespace velmora::win;
using namespace velmora::win::graphics;

VELMORA_EXPORT LONG WinDrawText(HPS hps, LONG cchText, PCSZ lpchText, PRECTL prcl, LONG clrFore,
                                LONG clrBack, ULONG flCmd) {
    if (lpchText == nullptr || prcl == nullptr) return 0;
    // A negative count means the text ends at its zero byte.
    std::string_view text(lpchText, cchText < 0 ? std::strlen(lpchText) : size_t(cchText));
    LONG drawn = 0;
    bool ok = Draw(hps, [&](PresentationSpace& space, const Surface& surface) {
        LONG fore = (flCmd & DT_TEXTATTRS) ? space.colour : clrFore;
        LONG back = (flCmd & DT_TEXTATTRS) ? space.backColour : clrBack;
        if (flCmd & DT_ERASERECT) FillRect(surface, *prcl, ColourOf(back));
        TextExtent extent = MeasureText(text);
        LONG x = prcl->xLeft;
        // From 10 to 110 with text 40 wide, x is 10 + 60 / 2 = 40. The later tests win, so
        // DT_RIGHT overrides DT_CENTER and DT_BOTTOM overrides DT_VCENTER.
        if (flCmd & DT_CENTER) x = prcl->xLeft + (prcl->xRight - prcl->xLeft - extent.width) / 2;
        if (flCmd & DT_RIGHT) x = prcl->xRight - extent.width;
        LONG height = extent.ascent + extent.descent;
        LONG baseline = prcl->yTop - extent.ascent;
        if (flCmd & DT_VCENTER) {
            // y grows upwards, so the baseline lies one descent above the text's lower edge: for 0
            // to 30, ascent 12 and descent 4, it is 0 + 7 + 4 = 11.
            baseline = prcl->yBottom + (prcl->yTop - prcl->yBottom - height) / 2 + extent.descent;
        }
        if (flCmd & DT_BOTTOM) baseline = prcl->yBottom + extent.descent;
        // Text larger than the rectangle is cut at its edges instead of spilling over.
        Surface clipped{surface.image, Intersection(surface.clip, *prcl)};
        DrawTextAt(clipped, text, {x, baseline}, ColourOf(fore));
        drawn = TextAvailable() ? static_cast<LONG>(text.size()) : 0;
    });
    return ok ? drawn : 0;
}
