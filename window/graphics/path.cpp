// Lines, boxes and paths. Outside a path a line is drawn at once, one pel
// wide; inside one it is collected and drawn by GpiStrokePath with the
// geometric width, ends and joins, or filled by GpiFillPath.
#include <algorithm>

#include "graphics_state.h"

using namespace velmora::win;
using namespace velmora::win::graphics;

namespace {

// Adds a line to the open figure of the path (starting one at the current
// position), or draws it.
bool LineTo(HPS hps, POINTL to) {
    return Draw(hps, [&](PresentationSpace& space, const Surface& surface) {
        if (space.inPath) {
            // After a closed figure the line starts a new one at the current position, so the
            // closed figure never gains points.
            if (space.path.empty() || space.path.back().closed) {
                space.path.push_back({{space.position}, false});
            }
            space.path.back().points.push_back(to);
        } else {
            ThinLine(surface, space.position, to, ColourOf(space.colour));
        }
        space.position = to;
    });
}

// Pels inside a closed figure by the even-odd rule, sampled at pel centres.
void FillFigures(const Surface& surface, const std::vector<Figure>& figures, uint32_t argb) {
    // The box around all points, cut to what may be drawn, limits the scan below. The + 1 is there
    // because the upper edges are exclusive.
    RECTL bounds{0, 0, 0, 0};
    for (const auto& figure : figures) {
        for (POINTL p : figure.points) bounds = Union(bounds, {p.x, p.y, p.x + 1, p.y + 1});
    }
    bounds = Clipped(surface, bounds);
    for (LONG y = bounds.yBottom; y < bounds.yTop; ++y) {
        std::vector<double> crossings;
        for (const auto& figure : figures) {
            const auto& points = figure.points;
            for (size_t i = 0; i < points.size(); ++i) {
                // The index wraps to the first point, so a figure left open is filled as if it
                // were closed.
                POINTL a = points[i], b = points[(i + 1) % points.size()];
                // Counting an end on the row as below it makes a vertex between a rising pair of
                // edges count once, not twice. Horizontal edges never pass, which also keeps the
                // division from a zero divisor.
                if ((a.y <= y) != (b.y <= y)) {
                    crossings.push_back(a.x + double(y - a.y) * (b.x - a.x) / (b.y - a.y));
                }
            }
        }
        // Crossings arrive in edge order, and pairing needs them left to right. All figures share
        // the list, so an inner box leaves a hole: 0, 4, 6, 10 fills 0 to 4 and 6 to 10.
        std::sort(crossings.begin(), crossings.end());
        for (size_t i = 0; i + 1 < crossings.size(); i += 2) {
            for (LONG x = bounds.xLeft; x < bounds.xRight; ++x) {
                if (x >= crossings[i] && x <= crossings[i + 1]) BlendPel(surface, x, y, argb, 255);
            }
        }
    }
}

}  // namespace

VELMORA_EXPORT BOOL GpiMove(HPS hps, const POINTL* pptlPoint) {
    if (pptlPoint == nullptr) return FALSE;
    auto space = FindSpace(hps);
    if (!space) return FALSE;
    space->position = *pptlPoint;
    // A move breaks off the open figure, and the next line continues from the new one. With no
    // open figure nothing is added, since `LineTo` starts one itself.
    if (space->inPath && !space->path.empty() && !space->path.back().closed) {
        space->path.push_back({{*pptlPoint}, false});
    }
    return TRUE;
}

VELMORA_EXPORT LONG GpiLine(HPS hps, const POINTL* pptlEndPoint) {
    if (pptlEndPoint == nullptr) return GPI_ERROR;
    return LineTo(hps, *pptlEndPoint) ? GPI_OK : GPI_ERROR;
}

VELMORA_EXPORT LONG GpiPolyLine(HPS hps, LONG lCount, const POINTL* aptlPoints) {
    if (lCount < 0 || (lCount > 0 && aptlPoints == nullptr)) return GPI_ERROR;
    // Each point becomes the current position, so the next segment starts there. A count of zero
    // succeeds without looking at `hps`.
    for (LONG i = 0; i < lCount; ++i) {
        if (!LineTo(hps, aptlPoints[i])) return GPI_ERROR;
    }
    return GPI_OK;
}

// A box from the current position to the given corner, both corners
// included; rounded corners are not drawn round.
VELMORA_EXPORT LONG GpiBox(HPS hps, LONG lControl, const POINTL* pptlPoint, LONG /*lHRound*/,
                           LONG /*lVRound*/) {
    if (pptlPoint == nullptr || lControl < DRO_FILL || lControl > DRO_OUTLINEFILL) {
        return GPI_ERROR;
    }
    bool drawn = Draw(hps, [&](PresentationSpace& space, const Surface& surface) {
        POINTL a = space.position, b = *pptlPoint;
        // Listed in order round the box, so neighbours share a side and the wrapped index draws
        // the fourth. Inside a path they are stored as a closed figure and `lControl` has no
        // effect. The current position stays where it was.
        std::vector<POINTL> corners{a, {b.x, a.y}, b, {a.x, b.y}};
        if (space.inPath) {
            space.path.push_back({corners, true});
            return;
        }
        uint32_t argb = ColourOf(space.colour);
        if (lControl & DRO_FILL) {
            // The given corner may lie in any direction, and the fill's upper edges are exclusive:
            // (5, 3) to (2, 7) fills {2, 3, 6, 8}.
            FillRect(surface,
                     {std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x) + 1,
                      std::max(a.y, b.y) + 1},
                     argb);
        }
        if (lControl & DRO_OUTLINE) {
            for (size_t i = 0; i < corners.size(); ++i) {
                ThinLine(surface, corners[i], corners[(i + 1) % corners.size()], argb);
            }
        }
    });
    return drawn ? GPI_OK : GPI_ERROR;
}

VELMORA_EXPORT BOOL GpiBeginPath(HPS hps, LONG idPath) {
    auto space = FindSpace(hps);
    // Path 1 is the only one, and paths don't nest. Beginning a new one drops figures that were
    // never drawn.
    if (!space || idPath != 1 || space->inPath) return FALSE;
    space->inPath = true;
    space->path.clear();
    return TRUE;
}

VELMORA_EXPORT BOOL GpiCloseFigure(HPS hps) {
    auto space = FindSpace(hps);
    if (!space || !space->inPath || space->path.empty()) return FALSE;
    // Sets only the flag; the current position stays at the last point, so a following line starts
    // there and not at the figure's first point.
    space->path.back().closed = true;
    return TRUE;
}

VELMORA_EXPORT BOOL GpiEndPath(HPS hps) {
    auto space = FindSpace(hps);
    if (!space || !space->inPath) return FALSE;
    // The figures stay stored, and stroking or filling is accepted only from here on.
    space->inPath = false;
    return TRUE;
}

VELMORA_EXPORT LONG GpiStrokePath(HPS hps, LONG lPath, ULONG /*flOptions*/) {
    auto space = FindSpace(hps);
    if (!space || lPath != 1 || space->inPath) return GPI_ERROR;
    bool drawn = Draw(hps, [](PresentationSpace& ps, const Surface& surface) {
        for (const Figure& figure : ps.path) {
            WideLine(surface, figure.points, figure.closed, ps.pen, ColourOf(ps.colour));
        }
        // Drawing uses the path up: a second stroke or fill succeeds but draws nothing until a new
        // path is built.
        ps.path.clear();
    });
    return drawn ? GPI_OK : GPI_ERROR;
}

VELMORA_EXPORT LONG GpiFillPath(HPS hps, LONG lPath, LONG /*lOptions*/) {
    auto space = FindSpace(hps);
    if (!space || lPath != 1 || space->inPath) return GPI_ERROR;
    bool drawn = Draw(hps, [](PresentationSpace& ps, const Surface& surface) {
        // All figures go in together, as the even-odd rule has to see their crossings side by
        // side.
        FillFigures(surface, ps.path, ColourOf(ps.colour));
        ps.path.clear();
    });
    return drawn ? GPI_OK : GPI_ERROR;
}
