// Device contexts and presentation spaces, their attributes, and the
// painting calls that hand one out.
#include <atomic>
#include <map>

#include "graphics_state.h"
#include "layer/change_notice.h"
#include "layer/window_record.h"

namespace velmora::win::graphics {
namespace {

// Hands out handles for presentation spaces and window contexts and keeps them in one table behind
// a mutex. Creating calls build a space and add it to the table; attribute setters and Draw look
// it up by handle; releasing calls erase it. Lookups return a shared pointer, so a space in use
// outlives its removal from the table. Draw is where a space meets its pels: the window's backing
// image when a window is set, the space's own memory otherwise. A paint space is also clipped to
// the update area that WinBeginPaint took from the backing.
struct SpaceTable {
    std::mutex mutex;
    std::map<HPS, std::shared_ptr<PresentationSpace>> spaces;
    std::map<HDC, HWND> windowContexts;
    ULONG next = 0x50000001u;
};

SpaceTable& Spaces() {
    static SpaceTable table;
    return table;
}

HPS AddSpace(const std::shared_ptr<PresentationSpace>& space) {
    auto& table = Spaces();
    std::lock_guard lock(table.mutex);
    // Spaces and window contexts draw from the same counter, so an HPS and an HDC from this table
    // do not share a value until the counter wraps.
    space->handle = table.next++;
    table.spaces[space->handle] = space;
    return space->handle;
}

bool RemoveSpace(HPS hps, bool paint) {
    auto& table = Spaces();
    std::lock_guard lock(table.mutex);
    auto found = table.spaces.find(hps);
    // The kind must match as well as the handle: WinEndPaint removes only paint spaces, while
    // WinReleasePS and GpiDestroyPS remove only the others. A mismatch leaves the space in place.
    if (found == table.spaces.end() || found->second->paint != paint) return false;
    table.spaces.erase(found);
    return true;
}

HWND WindowOfContext(HDC hdc) {
    auto& table = Spaces();
    std::lock_guard lock(table.mutex);
    auto found = table.windowContexts.find(hdc);
    return found == table.windowContexts.end() ? 0 : found->second;
}

bool SetAttribute(HPS hps, const std::function<void(PresentationSpace&)>& set) {
    auto space = FindSpace(hps);
    if (!space) return false;
    set(*space);
    return true;
}

}  // namespace

std::shared_ptr<PresentationSpace> FindSpace(HPS hps) {
    auto& table = Spaces();
    std::lock_guard lock(table.mutex);
    auto found = table.spaces.find(hps);
    return found == table.spaces.end() ? nullptr : found->second;
}

bool Draw(HPS hps, const std::function<void(PresentationSpace&, const Surface&)>& draw) {
    auto space = FindSpace(hps);
    if (!space) return false;
    // A space without a window draws into its own memory, clipped to the image bounds, and reports
    // no change since no window shows it.
    if (space->window == 0) {
        Surface surface{&space->memory, {0, 0, space->memory.width, space->memory.height}};
        draw(*space, surface);
        return true;
    }
    auto backing = BackingOf(space->window);
    if (!backing) return false;
    // The table lock was already released inside FindSpace, so the two mutexes are not held
    // together. The backing lock stays held through the callback, which therefore must not take it
    // again.
    std::lock_guard lock(backing->mutex);
    Pixels& image = OwnPels(*backing);
    RECTL whole{0, 0, image.width, image.height};
    Surface surface{&image, space->paint ? Intersection(space->paintClip, whole) : whole};
    draw(*space, surface);
    // Counted while the lock is still held, so a new generation is not visible to another holder
    // of the lock before the drawing is complete.
    ++backing->generation;
    NoteChange();
    return true;
}

}  // namespace velmora::win::graphics

using namespace velmora::win;
using namespace velmora::win::graphics;

VELMORA_EXPORT HPS WinBeginPaint(HWND hwnd, HPS /*hps*/, PRECTL prclPaint) {
    auto backing = BackingOf(hwnd);
    if (!backing) return 0;
    auto space = std::make_shared<PresentationSpace>();
    space->window = hwnd;
    space->paint = true;
    {
        std::lock_guard lock(backing->mutex);
        // The update area is taken and cleared under one lock; an area invalidated between two
        // separate steps would otherwise be lost. A second call with nothing newly invalidated
        // gets an empty clip and draws nothing.
        space->paintClip = backing->update;
        backing->update = {0, 0, 0, 0};
    }
    if (prclPaint) *prclPaint = space->paintClip;
    return AddSpace(space);
}

VELMORA_EXPORT BOOL WinEndPaint(HPS hps) {
    return RemoveSpace(hps, true) ? TRUE : FALSE;
}

VELMORA_EXPORT HPS WinGetPS(HWND hwnd) {
    if (!BackingOf(hwnd)) return 0;
    auto space = std::make_shared<PresentationSpace>();
    space->window = hwnd;
    return AddSpace(space);
}

VELMORA_EXPORT BOOL WinReleasePS(HPS hps) {
    return RemoveSpace(hps, false) ? TRUE : FALSE;
}

VELMORA_EXPORT HDC WinOpenWindowDC(HWND hwnd) {
    if (!FindWindow(hwnd)) return 0;
    auto& table = Spaces();
    std::lock_guard lock(table.mutex);
    for (const auto& [hdc, window] : table.windowContexts) {
        if (window == hwnd) return hdc;  // one context per window, as on the host
    }
    HDC hdc = table.next++;
    table.windowContexts[hdc] = hwnd;
    return hdc;
}

// Spaces store the window and not the HDC, so closing a context does not detach the spaces already
// associated through it.
VELMORA_EXPORT LONG DevCloseDC(HDC hdc) {
    auto& table = Spaces();
    std::lock_guard lock(table.mutex);
    return table.windowContexts.erase(hdc) ? DEV_OK : DEV_ERROR;
}

VELMORA_EXPORT HPS GpiCreatePS(HAB hab, HDC hdc, PSIZEL psizlSize, ULONG flOptions) {
    if (hab == 0) return 0;
    auto space = std::make_shared<PresentationSpace>();
    if (psizlSize) space->page = *psizlSize;
    if (hdc != 0 && (flOptions & GPIA_ASSOC)) {
        space->window = WindowOfContext(hdc);
        // An association with an unknown or closed context fails here instead of falling through
        // to a memory space.
        if (space->window == 0) return 0;
    }
    if (space->window == 0) {
        LONG width = std::max<LONG>(space->page.cx, 0), height = std::max<LONG>(space->page.cy, 0);
        // The product is formed in 64 bits so that it cannot overflow before the check. The limit
        // is 67,108,864 pels: 8192 x 8192 passes, 8192 x 8193 is refused. Negative sizes have
        // already become 0.
        if (int64_t{width} * height > (int64_t{1} << 26)) return 0;
        space->memory = {width, height,
                         std::vector<uint32_t>(static_cast<size_t>(width) * height, 0xFFFFFFFFu)};
    }
    return AddSpace(space);
}

VELMORA_EXPORT BOOL GpiAssociate(HPS hps, HDC hdc) {
    auto space = FindSpace(hps);
    // A paint space stays bound to the window whose update area it carries.
    if (!space || space->paint) return FALSE;
    HWND window = hdc == 0 ? 0 : WindowOfContext(hdc);
    // An HDC of 0 is a valid request to detach, so only a non-zero handle without a window is an
    // error.
    if (hdc != 0 && window == 0) return FALSE;
    space->window = window;
    return TRUE;
}

VELMORA_EXPORT BOOL GpiDestroyPS(HPS hps) {
    return RemoveSpace(hps, false) ? TRUE : FALSE;
}

VELMORA_EXPORT BOOL GpiSetColor(HPS hps, LONG lColor) {
    return SetAttribute(hps, [&](PresentationSpace& space) { space.colour = lColor; });
}

VELMORA_EXPORT LONG GpiQueryColor(HPS hps) {
    auto space = FindSpace(hps);
    return space ? space->colour : CLR_DEFAULT;
}

VELMORA_EXPORT BOOL GpiSetBackColor(HPS hps, LONG lColor) {
    return SetAttribute(hps, [&](PresentationSpace& space) { space.backColour = lColor; });
}

VELMORA_EXPORT BOOL GpiSetLineWidthGeom(HPS hps, LONG lLineWidth) {
    if (lLineWidth < 0) return FALSE;
    return SetAttribute(hps, [&](PresentationSpace& space) { space.pen.width = lLineWidth; });
}

VELMORA_EXPORT BOOL GpiSetLineEnd(HPS hps, LONG lLineEnd) {
    if (lLineEnd < LINEEND_DEFAULT || lLineEnd > LINEEND_ROUND) return FALSE;
    return SetAttribute(
        hps, [&](PresentationSpace& space) { space.pen.roundEnds = lLineEnd == LINEEND_ROUND; });
}

VELMORA_EXPORT BOOL GpiSetLineJoin(HPS hps, LONG lLineJoin) {
    if (lLineJoin < LINEJOIN_DEFAULT || lLineJoin > LINEJOIN_MITRE) return FALSE;
    return SetAttribute(
        hps, [&](PresentationSpace& space) { space.pen.roundJoins = lLineJoin == LINEJOIN_ROUND; });
}

VELMORA_EXPORT BOOL WinFillRect(HPS hps, const RECTL* prcl, LONG lColor) {
    if (prcl == nullptr) return FALSE;
    return Draw(hps, [&](PresentationSpace&,
                         const Surface& surface) { FillRect(surface, *prcl, ColourOf(lColor)); })
               ? TRUE
               : FALSE;
}
