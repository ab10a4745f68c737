// Regions as sets of rectangles, and the visible region of a window: its
// rectangle in desktop coordinates, cut to its ancestors, less every
// visible window above it (siblings on the way up, and frames above its own).
#include <algorithm>
#include <map>

#include "graphics_state.h"
#include "layer/window_record.h"

namespace {

using velmora::win::graphics::Intersection;
using velmora::win::graphics::IsEmpty;

using Rectangles = std::vector<RECTL>;

// Keeps regions as lists of rectangles under handles, and works out which parts of a window are
// visible. VisibleRectangles starts from the window's desktop rectangle and walks up through its
// parents, cutting to each and subtracting the visible siblings above. WinQueryVisibleRegion
// stores that result in a region created beforehand, and GpiQueryRegionRects then reads it out in
// portions. The region table has its own mutex, separate from the window lock that guards the
// walk.
struct RegionTable {
    std::mutex mutex;
    std::map<HRGN, Rectangles> regions;
    HRGN next = 0x70000001u;
};

RegionTable& Regions() {
    static RegionTable table;
    return table;
}

// `from` less `cut`: up to four pieces, bands above and below, then sides.
void Subtract(Rectangles& rects, const RECTL& cut) {
    Rectangles result;
    for (const RECTL& r : rects) {
        RECTL common = Intersection(r, cut);
        if (IsEmpty(common)) {
            result.push_back(r);
            continue;
        }
        // For {0,0,10,10} less {3,4,6,8} the pieces are {0,8,10,10}, {0,0,10,4}, {0,4,3,8} and
        // {6,4,10,8}. They do not overlap, so disjoint rectangles stay disjoint. Where the cut
        // reaches an edge, the piece there is empty and is dropped below.
        RECTL pieces[4] = {{r.xLeft, common.yTop, r.xRight, r.yTop},
                           {r.xLeft, r.yBottom, r.xRight, common.yBottom},
                           {r.xLeft, common.yBottom, common.xLeft, common.yTop},
                           {common.xRight, common.yBottom, r.xRight, common.yTop}};
        for (const RECTL& piece : pieces) {
            if (!IsEmpty(piece)) result.push_back(piece);
        }
    }
    rects = std::move(result);
}

using velmora::win::FindLocked;
using velmora::win::Window;

// Window positions are relative to the parent, so the offsets add up until the desktop. Called
// while VisibleRectangles holds the window lock, which keeps the pointers from FindLocked usable.
RECTL DesktopRect(const Window& window) {
    LONG x = window.x, y = window.y;
    for (Window* parent = FindLocked(window.parent); parent && parent->handle != HWND_DESKTOP;
         parent = FindLocked(parent->parent)) {
        x += parent->x;
        y += parent->y;
    }
    return {x, y, x + window.cx, y + window.cy};
}

Rectangles VisibleRectangles(HWND hwnd) {
    auto lock = velmora::win::WindowLock();
    Window* window = FindLocked(hwnd);
    if (window == nullptr) return {};
    Rectangles rects{DesktopRect(*window)};
    for (Window* level = window; level && level->handle != HWND_DESKTOP;
         level = FindLocked(level->parent)) {
        // One hidden ancestor hides the window, whatever the window's own style says.
        if (!(level->style & WS_VISIBLE)) return {};
        Window* parent = FindLocked(level->parent);
        if (parent == nullptr) return {};
        // The desktop's own bounds are not applied, so parts beyond them remain in the result.
        if (parent->handle != HWND_DESKTOP) {
            RECTL bounds = DesktopRect(*parent);
            for (RECTL& r : rects) r = Intersection(r, bounds);
        }
        // Siblings come topmost first: those before this level cover it.
        for (HWND sibling : parent->children) {
            // Siblings from here on lie below this level and do not cover it.
            if (sibling == level->handle) break;
            Window* above = FindLocked(sibling);
            if (above && (above->style & WS_VISIBLE)) Subtract(rects, DesktopRect(*above));
        }
    }
    // Cutting to a parent turns rectangles outside it into empty ones, which would otherwise count
    // towards the region's complexity.
    std::erase_if(rects, [](const RECTL& r) { return IsEmpty(r); });
    // Left to right within a band, bands from the top down.
    std::sort(rects.begin(), rects.end(), [](const RECTL& a, const RECTL& b) {
        return a.yTop != b.yTop ? a.yTop > b.yTop : a.xLeft < b.xLeft;
    });
    return rects;
}

}  // namespace

VELMORA_EXPORT HRGN GpiCreateRegion(HPS hps, LONG lCount, const RECTL* arclRectangles) {
    if (!velmora::win::graphics::FindSpace(hps) || lCount < 0 ||
        (lCount > 0 && arclRectangles == nullptr)) {
        return 0;
    }
    Rectangles rects;
    for (LONG i = 0; i < lCount; ++i) {
        if (!IsEmpty(arclRectangles[i])) rects.push_back(arclRectangles[i]);
    }
    auto& table = Regions();
    std::lock_guard lock(table.mutex);
    HRGN handle = table.next++;
    table.regions[handle] = std::move(rects);
    return handle;
}

VELMORA_EXPORT BOOL GpiDestroyRegion(HPS /*hps*/, HRGN hrgn) {
    auto& table = Regions();
    std::lock_guard lock(table.mutex);
    return table.regions.erase(hrgn) ? TRUE : FALSE;
}

VELMORA_EXPORT LONG WinQueryVisibleRegion(HWND hwnd, HRGN hrgn) {
    Rectangles rects = VisibleRectangles(hwnd);
    auto& table = Regions();
    std::lock_guard lock(table.mutex);
    auto found = table.regions.find(hrgn);
    // VisibleRectangles returns nothing both for an unknown window and for a hidden one. The
    // second check separates them: the first is an error that leaves the region unchanged, the
    // second gives RGN_NULL.
    if (found == table.regions.end() || !velmora::win::FindWindow(hwnd)) return RGN_ERROR;
    found->second = std::move(rects);
    return found->second.empty() ? RGN_NULL : found->second.size() == 1 ? RGN_RECT : RGN_COMPLEX;
}

VELMORA_EXPORT BOOL GpiQueryRegionRects(HPS /*hps*/, HRGN hrgn, const RECTL* prclBound,
                                        PRGNRECT prgnrcControl, PRECTL prclRect) {
    if (prgnrcControl == nullptr || prgnrcControl->ircStart == 0 ||
        prgnrcControl->ulDirection != RECTDIR_LFRT_TOPBOT ||
        (prgnrcControl->crc > 0 && prclRect == nullptr)) {
        return FALSE;
    }
    auto& table = Regions();
    std::lock_guard lock(table.mutex);
    auto found = table.regions.find(hrgn);
    if (found == table.regions.end()) return FALSE;
    // Works on a copy, so cutting to the bound does not alter the stored region.
    Rectangles rects = found->second;
    if (prclBound) {
        for (RECTL& r : rects) r = Intersection(r, *prclBound);
        std::erase_if(rects, [](const RECTL& r) { return IsEmpty(r); });
    }
    ULONG returned = 0;
    // ircStart counts from 1, and from the rectangles left after the bound. With five left, a
    // start of 3 and room for 2 return the third and fourth. A start past the end succeeds with
    // crcReturned 0, which lets a caller loop until nothing comes back.
    for (size_t i = prgnrcControl->ircStart - 1; i < rects.size() && returned < prgnrcControl->crc;
         ++i) {
        prclRect[returned++] = rects[i];
    }
    prgnrcControl->crcReturned = returned;
    return TRUE;
}
