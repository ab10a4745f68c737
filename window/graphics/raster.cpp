// The raster operations: fills, blends, lines and image copies, each
// clipped to the surface.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "image.h"

namespace velmora::win::graphics {
namespace {

// Computes colours and rectangles and writes pels into a Surface, which pairs an image with a
// clip. Rows count upwards from the bottom, and a rectangle's right and top edges are exclusive.
// Each drawing call first passes its area through Clipped, which bounds it by both the image and
// the clip, and the unchecked index arithmetic that follows relies on that. Lines end up in
// BlendPel, which clips pel by pel, while fills and copies clip once and then write whole rows.
constexpr uint32_t kOpaque = 0xFF000000u;

// The colour table of the index values CLR_BACKGROUND (0) .. CLR_PALEGRAY (15).
constexpr uint32_t kIndexColours[16] = {
    0xFFFFFF, 0x0000FF, 0xFF0000, 0xFF00FF, 0x00FF00, 0x00FFFF, 0xFFFF00, 0x000000,
    0x808080, 0x000080, 0x800000, 0x800080, 0x008000, 0x008080, 0x808000, 0xCCCCCC,
};

double SegmentDistance(double px, double py, POINTL a, POINTL b, double* along) {
    double dx = b.x - a.x, dy = b.y - a.y;
    double lengthSquared = dx * dx + dy * dy;
    // The projection of the point on the line through a and b, 0 at a and 1 at b. A segment of no
    // length would divide by zero, so it counts as its start point. The caller receives the value
    // before clamping and can tell when a pel lies beyond an end.
    double t = lengthSquared == 0 ? 0 : ((px - a.x) * dx + (py - a.y) * dy) / lengthSquared;
    *along = t;
    t = std::clamp(t, 0.0, 1.0);
    return std::hypot(px - (a.x + t * dx), py - (a.y + t * dy));
}

}  // namespace

uint32_t ColourOf(LONG colour) {
    switch (colour) {
        case CLR_WHITE:
            return kOpaque | 0xFFFFFF;
        case CLR_BLACK:
        case CLR_DEFAULT:
        case CLR_TRUE:
            return kOpaque;
        case CLR_FALSE:
            return kOpaque | 0xFFFFFF;
        default:
            break;
    }
    // Values 0 to 15 are indexes and not RGB: 4 gives 0x00FF00, whereas 16 is taken as RGB
    // 0x000010.
    if (colour >= 0 && colour < 16) return kOpaque | kIndexColours[colour];
    return kOpaque | (static_cast<uint32_t>(colour) & 0xFFFFFF);
}

bool IsEmpty(const RECTL& rect) {
    return rect.xRight <= rect.xLeft || rect.yTop <= rect.yBottom;
}

RECTL Intersection(const RECTL& a, const RECTL& b) {
    RECTL result{std::max(a.xLeft, b.xLeft), std::max(a.yBottom, b.yBottom),
                 std::min(a.xRight, b.xRight), std::min(a.yTop, b.yTop)};
    // Disjoint inputs can give inverted edges; they are normalised to zeros so that loops over the
    // result do not run.
    if (IsEmpty(result)) return {0, 0, 0, 0};
    return result;
}

RECTL Union(const RECTL& a, const RECTL& b) {
    // An empty rectangle must not stretch the result, as its corner at 0,0 would if it took part
    // in the minimum.
    if (IsEmpty(a)) return b;
    if (IsEmpty(b)) return a;
    return {std::min(a.xLeft, b.xLeft), std::min(a.yBottom, b.yBottom),
            std::max(a.xRight, b.xRight), std::max(a.yTop, b.yTop)};
}

RECTL Clipped(const Surface& surface, const RECTL& rect) {
    if (surface.image == nullptr) return {0, 0, 0, 0};
    RECTL bounds{0, 0, surface.image->width, surface.image->height};
    return Intersection(Intersection(bounds, surface.clip), rect);
}

void FillRect(const Surface& surface, const RECTL& rect, uint32_t argb) {
    RECTL area = Clipped(surface, rect);
    for (LONG y = area.yBottom; y < area.yTop; ++y) {
        uint32_t* row = surface.image->argb.data() + static_cast<size_t>(y) * surface.image->width;
        std::fill(row + area.xLeft, row + area.xRight, argb);
    }
}

void BlendPel(const Surface& surface, LONG x, LONG y, uint32_t argb, unsigned coverage) {
    RECTL pel = Clipped(surface, {x, y, x + 1, y + 1});
    if (IsEmpty(pel) || coverage == 0) return;
    uint32_t& target = surface.image->argb[static_cast<size_t>(y) * surface.image->width + x];
    // Full coverage stores the colour as given, alpha included, while a partial blend always
    // produces an opaque pel.
    if (coverage >= 255) {
        target = argb;
        return;
    }
    uint32_t result = kOpaque;
    for (int shift = 0; shift < 24; shift += 8) {
        unsigned front = (argb >> shift) & 0xFF, back = (target >> shift) & 0xFF;
        // Adding 127 rounds to nearest: front 255 over back 0 at coverage 128 gives (32640 + 127)
        // / 255 = 128.
        result |= ((front * coverage + back * (255 - coverage) + 127) / 255) << shift;
    }
    target = result;
}

void ThinLine(const Surface& surface, POINTL from, POINTL to, uint32_t argb) {
    LONG dx = std::abs(to.x - from.x), dy = -std::abs(to.y - from.y);
    LONG stepX = from.x < to.x ? 1 : -1, stepY = from.y < to.y ? 1 : -1;
    // Bresenham's line with dy kept negative, so one error term serves all directions. From (0,0)
    // to (3,1) the error starts at 2 and the pels are (0,0), (1,0), (2,1) and (3,1). Both end
    // points are set, and equal points set a single pel.
    LONG error = dx + dy;
    for (;;) {
        BlendPel(surface, from.x, from.y, argb, 255);
        if (from.x == to.x && from.y == to.y) return;
        LONG doubled = 2 * error;
        if (doubled >= dy) {
            error += dy;
            from.x += stepX;
        }
        if (doubled <= dx) {
            error += dx;
            from.y += stepY;
        }
    }
}

// Every pel whose centre lies within half the width of a segment is set;
// with round ends and joins that is the whole of the stroke, else a pel
// beyond a segment's end only counts where the segment continues.
void WideLine(const Surface& surface, const std::vector<POINTL>& points, bool closed,
              const Pen& pen, uint32_t argb) {
    if (points.empty()) return;
    std::vector<std::pair<POINTL, POINTL>> segments;
    for (size_t i = 0; i + 1 < points.size(); ++i) segments.emplace_back(points[i], points[i + 1]);
    // With two points the closing segment would only repeat the first one.
    if (closed && points.size() > 2) segments.emplace_back(points.back(), points.front());
    // A single point becomes a segment of no length, for which `along` is 0, so it draws a disc
    // with either kind of ends.
    if (segments.empty()) segments.emplace_back(points[0], points[0]);
    double half = std::max(pen.width, 1.0) / 2;
    bool round = pen.roundEnds || pen.roundJoins;
    for (const auto& [a, b] : segments) {
        // The box only has to contain the stroke, as the distance test decides each pel. Width 3
        // gives half 1.5 and a reach of 3.
        LONG reach = static_cast<LONG>(std::ceil(half)) + 1;
        RECTL box{std::min(a.x, b.x) - reach, std::min(a.y, b.y) - reach,
                  std::max(a.x, b.x) + reach + 1, std::max(a.y, b.y) + reach + 1};
        box = Clipped(surface, box);
        for (LONG y = box.yBottom; y < box.yTop; ++y) {
            for (LONG x = box.xLeft; x < box.xRight; ++x) {
                double along = 0;
                double distance = SegmentDistance(x, y, a, b, &along);
                bool inside =
                    round ? distance <= half : distance <= half && along >= 0 && along <= 1;
                if (inside) BlendPel(surface, x, y, argb, 255);
            }
        }
    }
}

void CopyImage(const Surface& surface, const Pixels& source, const RECTL& from, POINTL at) {
    RECTL part = Intersection(from, {0, 0, source.width, source.height});
    RECTL target = Clipped(
        surface, {at.x, at.y, at.x + part.xRight - part.xLeft, at.y + part.yTop - part.yBottom});
    for (LONG y = target.yBottom; y < target.yTop; ++y) {
        // Offsets are taken from `at` and not from the clipped target, so clipping hides pels
        // without shifting the picture. With at.x 8 and a clip starting at 10, the first pel read
        // is column 2 of the part.
        size_t sourceRow = static_cast<size_t>(part.yBottom + y - at.y) * source.width;
        uint32_t* out = surface.image->argb.data() + static_cast<size_t>(y) * surface.image->width;
        for (LONG x = target.xLeft; x < target.xRight; ++x) {
            out[x] = source.argb[sourceRow + part.xLeft + x - at.x];
        }
    }
}

void StretchImage(const Surface& surface, const Pixels& source, const RECTL& from,
                  const RECTL& to) {
    RECTL part = Intersection(from, {0, 0, source.width, source.height});
    LONG width = to.xRight - to.xLeft, height = to.yTop - to.yBottom;
    if (IsEmpty(part) || width <= 0 || height <= 0) return;
    RECTL target = Clipped(surface, to);
    LONG partWidth = part.xRight - part.xLeft, partHeight = part.yTop - part.yBottom;
    for (LONG y = target.yBottom; y < target.yTop; ++y) {
        // Scaled from the unclipped `to`, so the clip does not change the scale. The offset stays
        // below `height`, so the quotient stays below partHeight. Two rows shown 40 high switch
        // from row 0 to row 1 at offset 20. The product is 64 bits wide to avoid overflow.
        LONG sy = part.yBottom + static_cast<LONG>(int64_t{y - to.yBottom} * partHeight / height);
        for (LONG x = target.xLeft; x < target.xRight; ++x) {
            LONG sx = part.xLeft + static_cast<LONG>(int64_t{x - to.xLeft} * partWidth / width);
            surface.image->argb[static_cast<size_t>(y) * surface.image->width + x] =
                source.At(sx, sy);
        }
    }
}

}  // namespace velmora::win::graphics
