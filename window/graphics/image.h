// A pel image in layer coordinates (origin bottom left) and the few raster
// operations every drawing call is made of. Each operation clips to the
// image and to the given clip rectangle.
#pragma once

#include <velmora/win_surface.h>

#include <cstdint>

namespace velmora::win::graphics {

// Where drawing lands: an image and the part of it that may change.
struct Surface {
    Pixels* image = nullptr;
    RECTL clip = {0, 0, 0, 0};  // exclusive top right
};

// The RGB of a colour index or 0xRRGGBB value, opaque.
uint32_t ColourOf(LONG colour);

// Rows between the clip and the image.
RECTL Clipped(const Surface& surface, const RECTL& rect);

void FillRect(const Surface& surface, const RECTL& rect, uint32_t argb);
void BlendPel(const Surface& surface, LONG x, LONG y, uint32_t argb, unsigned coverage);

// A one-pel line, both end points included.
void ThinLine(const Surface& surface, POINTL from, POINTL to, uint32_t argb);

struct Pen {
    double width = 1;
    bool roundEnds = false;
    bool roundJoins = false;
};
// A wide polyline; closed figures join their last point to the first.
void WideLine(const Surface& surface, const std::vector<POINTL>& points, bool closed,
              const Pen& pen, uint32_t argb);

// Copies `source` (or its part `from`) with its bottom left corner at `at`.
void CopyImage(const Surface& surface, const Pixels& source, const RECTL& from, POINTL at);
// Scales `from` of `source` into `to` (nearest pel).
void StretchImage(const Surface& surface, const Pixels& source, const RECTL& from, const RECTL& to);

bool IsEmpty(const RECTL& rect);
RECTL Intersection(const RECTL& a, const RECTL& b);
RECTL Union(const RECTL& a, const RECTL& b);

}  // namespace velmora::win::graphics
