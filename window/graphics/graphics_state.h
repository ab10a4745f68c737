// The drawing state the window system keeps: a backing image and update
// rectangle per window, device contexts and presentation spaces.
#pragma once

#include <velmora/win_graphics.h>

#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

#include "dive_scale.h"
#include "image.h"

namespace velmora::win::graphics {

// A DIVE buffer blitted over a whole window at its own size: the window
// shows the buffer's memory in place and keeps no pels of its own, so a
// picture on screen costs no second copy of itself.
struct ShownPicture {
    HDIVE dive = 0;
    ULONG buffer = 0;
    DiveImage part;  // the rows shown, from the first one on
    bool bottomRowFirst = false;
};

struct Backing {
    std::mutex mutex;  // guards everything below; painting and copying take it
    Pixels image;      // only its size while `picture` is shown
    std::optional<ShownPicture> picture;
    uint64_t generation = 0;
    RECTL update = {0, 0, 0, 0};  // what WM_PAINT still has to draw
};

// The window's backing image, created on first use and kept at the
// window's size; null for an unknown window.
std::shared_ptr<Backing> BackingOf(HWND hwnd);

// A copy of the picture's pels, bottom row first.
Pixels PelsOf(const ShownPicture& shown);

// The backing's own pels, taken from the picture it shows first (which it
// then no longer shows in place). The caller holds the backing's mutex.
Pixels& OwnPels(Backing& backing);

// Every window showing the buffer (any buffer of the instance for 0) takes
// its own pels of it, before the buffer's memory changes or goes.
void StopShowingInPlace(HDIVE dive, ULONG buffer);

// A sub-path: its points and whether it was closed.
struct Figure {
    std::vector<POINTL> points;
    bool closed = false;
};

struct PresentationSpace {
    HPS handle = 0;
    HWND window = 0;     // 0: a memory space drawing on `memory`
    bool paint = false;  // from WinBeginPaint: clipped to the update
    RECTL paintClip = {0, 0, 0, 0};
    SIZEL page = {0, 0};
    Pixels memory;
    LONG colour = CLR_DEFAULT;
    LONG backColour = CLR_BACKGROUND;
    Pen pen;
    POINTL position = {0, 0};
    bool inPath = false;
    std::vector<Figure> path;
};

// The presentation space of a handle, or null.
std::shared_ptr<PresentationSpace> FindSpace(HPS hps);

// Runs `draw` on the space's surface with its image locked and marks the
// image changed; false for an unknown space.
bool Draw(HPS hps, const std::function<void(PresentationSpace&, const Surface&)>& draw);

}  // namespace velmora::win::graphics
