// The drawing state the window system keeps: a backing image and update
// rectangle per window, device contexts and presentation spaces.
#pragma once

#include <velmora/win_graphics.h>

#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "image.h"

namespace velmora::win::graphics {

struct Backing {
    std::mutex mutex;  // guards everything below; painting and copying take it
    Pixels image;
    uint64_t generation = 0;
    RECTL update = {0, 0, 0, 0};  // what WM_PAINT still has to draw
};

// The window's backing image, created on first use and kept at the
// window's size; null for an unknown window.
std::shared_ptr<Backing> BackingOf(HWND hwnd);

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
