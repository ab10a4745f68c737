// Backing images and update rectangles: invalidating posts one WM_PAINT,
// exposing a window (shown or resized) invalidates it and its clients.
#include <algorithm>
#include <map>

#include "graphics_state.h"
#include "layer/change_notice.h"
#include "layer/thread_state.h"
#include "layer/window_class.h"
#include "layer/window_events.h"
#include "layer/window_record.h"

namespace velmora::win {
namespace graphics {
namespace {

// Keeps a picture and one update rectangle for each window, found through a table keyed by window
// handle. Invalidating widens the rectangle and posts WM_PAINT; validating, querying and updating
// work on that same rectangle, and scrolling shifts both the picture and the rectangle. A picture
// may instead be shown in place from a DIVE buffer, and has to be turned into the window's own
// pels before anything writes to it or the buffer changes. The table's mutex guards the map alone:
// it is released before a backing's own mutex is taken.
struct BackingTable {
    std::mutex mutex;
    std::map<HWND, std::shared_ptr<Backing>> backings;
};

BackingTable& Backings() {
    static BackingTable table;
    return table;
}

// A size of -1 marks a window that is gone, which keeps it apart from an existing window of size
// 0.
SIZEL SizeOf(HWND hwnd) {
    auto lock = WindowLock();
    Window* window = FindLocked(hwnd);
    return window ? SIZEL{window->cx, window->cy} : SIZEL{-1, -1};
}

// Keeps the bottom left part of the old picture; new pels are white.
void Resize(Pixels& image, SIZEL size) {
    Pixels resized{size.cx, size.cy,
                   std::vector<uint32_t>(static_cast<size_t>(size.cx) * size.cy, 0xFFFFFFFFu)};
    Surface surface{&resized, {0, 0, size.cx, size.cy}};
    CopyImage(surface, image, {0, 0, image.width, image.height}, {0, 0});
    image = std::move(resized);
}

// Looks up without creating or resizing, unlike BackingOf. The shared pointer keeps the backing
// alive once the table lock is released.
std::shared_ptr<Backing> ExistingBacking(HWND hwnd) {
    auto& table = Backings();
    std::lock_guard lock(table.mutex);
    auto found = table.backings.find(hwnd);
    return found == table.backings.end() ? nullptr : found->second;
}

// Posts WM_PAINT unless one is already waiting for the window.
void PostPaint(HWND hwnd) {
    // A window without a thread gets no message, but the update rectangle its caller recorded
    // stays.
    auto window = FindWindow(hwnd);
    if (!window || !window->thread) return;
    {
        std::lock_guard lock(window->thread->mutex);
        for (const QMSG& waiting : window->thread->posted) {
            if (waiting.hwnd == hwnd && waiting.msg == WM_PAINT) return;
        }
    }
    WinPostMsg(hwnd, WM_PAINT, 0, 0);
}

// Takes a waiting WM_PAINT back: the window is painted at once instead.
void DropPostedPaint(HWND hwnd) {
    auto window = FindWindow(hwnd);
    if (!window || !window->thread) return;
    std::lock_guard lock(window->thread->mutex);
    std::erase_if(window->thread->posted, [&](const QMSG& waiting) {
        return waiting.hwnd == hwnd && waiting.msg == WM_PAINT;
    });
}

// Collects the visible windows that have a named class, starting with hwnd itself. The walk uses
// its own stack under one window lock, and callers use the handles after that lock is released, so
// they must cope with a window that has gone since.
void ClientsOf(HWND hwnd, bool includeChildren, std::vector<HWND>& clients) {
    auto lock = WindowLock();
    std::vector<HWND> pending{hwnd};
    while (!pending.empty()) {
        Window* window = FindLocked(pending.back());
        pending.pop_back();
        // Skipping a hidden window also leaves out everything below it, because its children are
        // never pushed.
        if (window == nullptr || !(window->style & WS_VISIBLE)) continue;
        if (window->windowClass && !window->windowClass->name.empty()) {
            clients.push_back(window->handle);
        }
        if (includeChildren || window->handle != hwnd) {
            pending.insert(pending.end(), window->children.begin(), window->children.end());
        }
    }
}

}  // namespace

// Finds or creates the window's backing and fits its picture to the window's present size, so a
// resize takes effect at the next call here. Null means the window does not exist.
std::shared_ptr<Backing> BackingOf(HWND hwnd) {
    SIZEL size = SizeOf(hwnd);
    if (size.cx < 0) return nullptr;
    auto& table = Backings();
    std::shared_ptr<Backing> backing;
    {
        std::lock_guard lock(table.mutex);
        auto& slot = table.backings[hwnd];
        if (!slot) {
            slot = std::make_shared<Backing>();
            // Forget the images of windows that have gone meanwhile.
            std::erase_if(table.backings,
                          [](const auto& entry) { return !FindWindow(entry.first); });
        }
        backing = slot;
    }
    std::lock_guard lock(backing->mutex);
    // OwnPels has to come first: a picture shown in place leaves image.argb empty while width and
    // height keep their values, so Resize would have no pels to copy.
    if (backing->image.width != size.cx || backing->image.height != size.cy)
        Resize(OwnPels(*backing), size);
    return backing;
}

Pixels PelsOf(const ShownPicture& shown) {
    return ReadDiveImage(shown.part, 0, 0, shown.part.width, shown.part.height,
                         shown.bottomRowFirst);
}

// Ends showing in place by copying the DIVE buffer's pels into the image; without a picture it
// changes nothing. Callers hold the backing's mutex and call this before they write to the image.
// The picture is reset only after the copy, since shown refers into it.
Pixels& OwnPels(Backing& backing) {
    if (backing.picture) {
        const ShownPicture& shown = *backing.picture;
        backing.image = PelsOf(shown);
        backing.picture.reset();
    }
    return backing.image;
}

// A buffer of 0 stands for all buffers of the instance, as real numbers start at 1.
// DiveFreeImageBuffer and DiveBeginImageBufferAccess call this before the buffer goes or can be
// written to.
void StopShowingInPlace(HDIVE dive, ULONG buffer) {
    std::vector<std::shared_ptr<Backing>> backings;
    {
        auto& table = Backings();
        std::lock_guard lock(table.mutex);
        for (const auto& entry : table.backings) backings.push_back(entry.second);
    }
    for (const auto& backing : backings) {
        std::lock_guard lock(backing->mutex);
        const auto& shown = backing->picture;
        if (shown && shown->dive == dive && (buffer == 0 || shown->buffer == buffer))
            OwnPels(*backing);
    }
}

}  // namespace graphics

// The list already holds the visible descendants, so each client is invalidated as a whole without
// its children.
void ExposeWindow(HWND hwnd) {
    std::vector<HWND> clients;
    graphics::ClientsOf(hwnd, true, clients);
    for (HWND client : clients) WinInvalidateRect(client, nullptr, FALSE);
}

// Returns a copy, empty if the window has no backing yet. A picture shown in place is converted
// for the caller but stays in place.
Pixels BackingImage(HWND window) {
    auto backing = graphics::ExistingBacking(window);
    if (!backing) return {};
    std::lock_guard lock(backing->mutex);
    if (const auto& shown = backing->picture) {
        return graphics::PelsOf(*shown);
    }
    return backing->image;
}

// Hands out the pels without copying them. The pointer holds only during the callback, which runs
// under the backing's mutex; with no backing or an empty image the callback is not run.
void ReadShownPels(HWND window, const std::function<void(const ShownPels&)>& read) {
    auto backing = graphics::ExistingBacking(window);
    if (!backing) return;
    std::lock_guard lock(backing->mutex);
    if (const auto& shown = backing->picture) {
        const graphics::DiveImage& part = shown->part;
        // ShowInPlace accepts only FOURCC_GREY and FOURCC_BGR3, so whatever is not grey here has
        // 24 bits.
        read({part.bytes, static_cast<LONG>(part.width), static_cast<LONG>(part.height),
              static_cast<LONG>(part.lineBytes),
              part.format == FOURCC_GREY ? ShownPels::Format::kGrey8 : ShownPels::Format::kBgr24,
              shown->bottomRowFirst});
        return;
    }
    const Pixels& image = backing->image;
    if (image.width <= 0 || image.height <= 0) return;
    read({reinterpret_cast<const uint8_t*>(image.argb.data()), image.width, image.height,
          image.width * 4, ShownPels::Format::kArgb32, true});
}

// Scrolls and blits raise this number, so comparing two values tells whether such a change came
// between. Without a backing it is 0.
uint64_t BackingGeneration(HWND window) {
    auto backing = graphics::ExistingBacking(window);
    if (!backing) return 0;
    std::lock_guard lock(backing->mutex);
    return backing->generation;
}

bool IsClientWindow(HWND hwnd) {
    auto lock = WindowLock();
    Window* window = FindLocked(hwnd);
    return window && window->windowClass && !window->windowClass->name.empty();
}

}  // namespace velmora::win

using namespace velmora::win;
using namespace velmora::win::graphics;

// Only hwnd is limited to prcl; its children are invalidated whole, because the rectangle is in
// hwnd's coordinates. A hidden window is left unmarked, yet the call still returns TRUE.
VELMORA_EXPORT BOOL WinInvalidateRect(HWND hwnd, const RECTL* prcl, BOOL fIncludeChildren) {
    std::vector<HWND> clients;
    ClientsOf(hwnd, fIncludeChildren != FALSE, clients);
    if (!FindWindow(hwnd)) return FALSE;
    for (HWND client : clients) {
        auto backing = BackingOf(client);
        if (!backing) continue;
        {
            std::lock_guard lock(backing->mutex);
            RECTL whole{0, 0, backing->image.width, backing->image.height};
            // In a 200 by 100 window, {150, 50, 250, 120} is cut to {150, 50, 200, 100}. A
            // rectangle wholly outside ends up empty and posts nothing.
            RECTL area = prcl && client == hwnd ? Intersection(*prcl, whole) : whole;
            if (IsEmpty(area)) continue;
            // The result is the rectangle around both: {0, 0, 10, 10} and {90, 90, 100, 100} give
            // {0, 0, 100, 100}.
            backing->update = Union(backing->update, area);
        }
        PostPaint(client);
    }
    return TRUE;
}

VELMORA_EXPORT BOOL WinValidateRect(HWND hwnd, const RECTL* prcl, BOOL /*fIncludeChildren*/) {
    auto backing = ExistingBacking(hwnd);
    if (!backing) return FindWindow(hwnd) ? TRUE : FALSE;
    std::lock_guard lock(backing->mutex);
    // The update is one rectangle, not a region: only a cover clears it.
    const RECTL& update = backing->update;
    // With an update of {0, 0, 100, 100}, validating {0, 0, 100, 50} changes nothing; a null prcl
    // clears it whatever its size.
    if (prcl == nullptr || (prcl->xLeft <= update.xLeft && prcl->yBottom <= update.yBottom &&
                            prcl->xRight >= update.xRight && prcl->yTop >= update.yTop)) {
        backing->update = {0, 0, 0, 0};
    }
    return TRUE;
}

// Reading the rectangle does not clear it. prcl may be null, which WinUpdateWindow uses just to
// ask whether anything is pending.
VELMORA_EXPORT BOOL WinQueryUpdateRect(HWND hwnd, PRECTL prcl) {
    auto backing = ExistingBacking(hwnd);
    RECTL update{0, 0, 0, 0};
    if (backing) {
        std::lock_guard lock(backing->mutex);
        update = backing->update;
    }
    if (prcl) *prcl = update;
    return IsEmpty(update) ? FALSE : TRUE;
}

VELMORA_EXPORT BOOL WinUpdateWindow(HWND hwnd) {
    if (!FindWindow(hwnd)) return FALSE;
    std::vector<HWND> clients;
    ClientsOf(hwnd, true, clients);
    for (HWND client : clients) {
        if (!WinQueryUpdateRect(client, nullptr)) continue;
        // Dropping comes before sending: a paint that the handler itself causes by invalidating is
        // then posted afresh and not lost.
        DropPostedPaint(client);
        WinSendMsg(client, WM_PAINT, 0, 0);
    }
    return TRUE;
}

// Moves the pels inside the area by dx and dy, where positive values mean right and up, as y
// counts from the bottom. The uncovered band keeps its old pels until it is repainted.
VELMORA_EXPORT LONG WinScrollWindow(HWND hwnd, LONG dx, LONG dy, const RECTL* prclScroll,
                                    const RECTL* prclClip, HRGN /*hrgnUpdate*/, PRECTL prclUpdate,
                                    ULONG fs) {
    auto backing = BackingOf(hwnd);
    if (!backing) return RGN_ERROR;
    RECTL uncovered{0, 0, 0, 0};
    {
        std::lock_guard lock(backing->mutex);
        Pixels& image = OwnPels(*backing);
        RECTL whole{0, 0, image.width, image.height};
        RECTL area = prclScroll ? Intersection(*prclScroll, whole) : whole;
        if (prclClip) area = Intersection(area, *prclClip);
        // Source and target overlap, so the copy reads from an untouched duplicate. The surface's
        // clip cuts off what would move out of the area.
        Pixels before = image;
        Surface surface{&image, area};
        CopyImage(surface, before, area, {area.xLeft + dx, area.yBottom + dy});
        // What the shift left behind: a band at one side in each direction.
        if (dy > 0)
            uncovered = Union(uncovered, {area.xLeft, area.yBottom, area.xRight,
                                          std::min(area.yTop, area.yBottom + dy)});
        if (dy < 0)
            uncovered = Union(uncovered, {area.xLeft, std::max(area.yBottom, area.yTop + dy),
                                          area.xRight, area.yTop});
        if (dx > 0)
            uncovered = Union(uncovered, {area.xLeft, area.yBottom,
                                          std::min(area.xRight, area.xLeft + dx), area.yTop});
        if (dx < 0)
            uncovered = Union(uncovered, {std::max(area.xLeft, area.xRight + dx), area.yBottom,
                                          area.xRight, area.yTop});
        ++backing->generation;
        NoteChange();
        // A pending update moves with the contents.
        if (!IsEmpty(backing->update)) {
            RECTL& update = backing->update;
            update = Intersection(whole, {update.xLeft + dx, update.yBottom + dy,
                                          update.xRight + dx, update.yTop + dy});
        }
    }
    if (prclUpdate) *prclUpdate = uncovered;
    // Runs after the block above has released the backing's mutex, which WinInvalidateRect takes
    // itself. Without SW_INVALIDATERGN the caller learns of the band only through prclUpdate and
    // the return value.
    if ((fs & SW_INVALIDATERGN) && !IsEmpty(uncovered)) WinInvalidateRect(hwnd, &uncovered, FALSE);
    return IsEmpty(uncovered) ? RGN_NULL : RGN_RECT;
}
