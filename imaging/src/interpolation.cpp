#include "interpolation.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <type_traits>

#include "pixel_output.h"
#include "velmora/cpu_level.h"

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace tarqip {

// What one row's colour step reads: the mosaic rows around it, the green
// rows two above to two below and the row colours of the rows around it.
struct RowSources {
    const uint8_t *up, *c, *down;
    const uint8_t *gAbove2, *gAbove, *g, *gBelow, *gBelow2;
    const uint8_t *krAbove, *kr, *krBelow;
    int firstGreen;
};

// The row loops of one processor level.
struct RowLoops {
    void (*interpolatedGreens)(const uint8_t* up2, const uint8_t* up, const uint8_t* c,
                               const uint8_t* down, const uint8_t* down2, int greenParity,
                               int columns, uint8_t* g);
    void (*rowColourAtGreens)(const uint8_t* c, const uint8_t* g, int firstGreen, int columns,
                              uint8_t* k);
    // Red, blue (row colour and column colour) and every column's cored
    // sharpening of a row in one pass.
    void (*colourRow)(const RowSources& sources, int columns, uint8_t* rowColour,
                      uint8_t* columnColour, int8_t* sharpening);
    // Every column's cored sharpening alone, for grey pixels.
    void (*coredSharpening)(const uint8_t* gAbove2, const uint8_t* g, const uint8_t* gBelow2,
                            int columns, int8_t* sharpening);
};

// Everything a picture's rows run that depends on the processor level; the
// first strip chooses it, the later strips keep it.
struct RowKernels {
    RowLoops loops;
    PixelKernels pixels;
};

namespace {

namespace baseline {
#define TARQIP_LOOP_TARGET
#define TARQIP_LOOP_LANES 8
#include "row_loops.inc"
#undef TARQIP_LOOP_LANES
#undef TARQIP_LOOP_TARGET
}  // namespace baseline

#if defined(__x86_64__) && defined(__GNUC__)
namespace avx2 {
#define TARQIP_LOOP_TARGET __attribute__((target("avx2")))
#define TARQIP_LOOP_LANES 16
#include "row_loops.inc"
#undef TARQIP_LOOP_LANES
#undef TARQIP_LOOP_TARGET
}  // namespace avx2

namespace avx512 {
#define TARQIP_LOOP_TARGET __attribute__((target("arch=x86-64-v4")))
#define TARQIP_LOOP_LANES 32
#include "row_loops.inc"
#undef TARQIP_LOOP_LANES
#undef TARQIP_LOOP_TARGET
}  // namespace avx512
#else
// Other processors have the portable loops only.
namespace avx2 = baseline;
namespace avx512 = baseline;
#endif

const RowKernels& RowKernelsFor(velmora::CpuLevel level) {
    using velmora::CpuLevel;
    // SSSE3 adds nothing to the row loops.
    static const RowKernels kernels[] = {
        {baseline::kLoops, PixelKernelsFor(CpuLevel::kBaseline)},
        {baseline::kLoops, PixelKernelsFor(CpuLevel::kSsse3)},
        {avx2::kLoops, PixelKernelsFor(CpuLevel::kAvx2)},
        {avx512::kLoops, PixelKernelsFor(CpuLevel::kAvx512)},
    };
    // The level's numeric value is the index, so the entries must keep the order of CpuLevel. The
    // array is static, so the pointer StartWindow stores stays valid.
    return kernels[static_cast<int>(level)];
}

// Column of the first green site of row y (0 or 1).
inline int FirstGreenColumn(const Mosaic& m, int y) {
    // With greenParity 1, row 0 has its first green in column 1 and row 1 in column 0.
    return (y + m.greenParity) & 1;
}

// Tags of the window's rows; 0 marks a slot that holds no row.
inline int32_t RowTag(int y) {
    // Rows above the mosaic are asked for too: row 0 needs row -2, whose tag is 14. The offset
    // keeps such tags away from 0.
    return y + 16;
}

ptrdiff_t RingStride(int columns) {
    return columns + 4;
}

// Interpolated greens (and the green samples themselves) of row y, two zero
// columns on each side; rows outside the mosaic are all zero.
void ComputeGreenRow(const RowLoops& loops, const Mosaic& m, int y, uint8_t* row) {
    std::memset(row, 0, RingStride(m.columns));
    if (y < 0 || y >= m.rows) return;
    const uint8_t* c = m.origin + y * m.stride;
    loops.interpolatedGreens(c - 2 * m.stride, c - m.stride, c, c + m.stride, c + 2 * m.stride,
                             FirstGreenColumn(m, y), m.columns, row + 2);
}

void ComputeRowColour(const RowLoops& loops, const Mosaic& m, int y, const uint8_t* greenRow,
                      uint8_t* row) {
    std::memset(row, 0, RingStride(m.columns));
    if (y < 0 || y >= m.rows) return;
    loops.rowColourAtGreens(m.origin + y * m.stride, greenRow + 2, FirstGreenColumn(m, y),
                            m.columns, row + 2);
}

// Built anew for every row at little cost, since the cached rows and their tags live in
// ConversionState. StartWindow must have set the kernels before, as the constructor reads through
// that pointer.
class Window {
  public:
    Window(ConversionState& conversion)
        : conversion_(conversion),
          loops_(conversion.kernels->loops),
          mosaic_(MosaicOf(conversion)),
          stride_(RingStride(mosaic_.columns)) {}

    // Output row 6 uses greens 4 to 8, held in slots 4, 5, 6, 7 and 0, so the five never collide.
    // A returned pointer holds its row until another row with the same slot is asked for.
    const uint8_t* Green(int y) {
        uint8_t* row = conversion_.rows + Slot(y, kGreenRingRows) * stride_;
        int32_t& tag = conversion_.greenRowTags[Slot(y, kGreenRingRows)];
        if (tag != RowTag(y)) {
            ComputeGreenRow(loops_, mosaic_, y, row);
            tag = RowTag(y);
        }
        return row + 2;
    }

    const uint8_t* RowColour(int y) {
        const size_t base = kGreenRingRows * stride_;
        uint8_t* row = conversion_.rows + base + Slot(y, kRowColourRingRows) * stride_;
        int32_t& tag = conversion_.rowColourTags[Slot(y, kRowColourRingRows)];
        if (tag != RowTag(y)) {
            // Green returns a pointer past the two border columns, while ComputeRowColour expects
            // the start of the stored row, hence the - 2.
            ComputeRowColour(loops_, mosaic_, y, Green(y) - 2, row);
            tag = RowTag(y);
        }
        return row + 2;
    }

    // Rows of one interpolated row's working values.
    uint8_t* Scratch(int i) {
        return conversion_.rows + (kGreenRingRows + kRowColourRingRows + i) * stride_;
    }

    const Mosaic& mosaic() const { return mosaic_; }

  private:
    // Adding 8 keeps rows above the mosaic from going negative: row -2 falls in slot 6 of 8. The
    // mask needs a ring size that is a power of two.
    static int Slot(int y, int ringRows) { return (y + 8) & (ringRows - 1); }

    ConversionState& conversion_;
    const RowLoops& loops_;
    Mosaic mosaic_;
    ptrdiff_t stride_;
};

// No sharpening on the two outermost rows and columns.
void ClearUnsharpened(const Mosaic& m, int y, int8_t* sharpening) {
    if (y < 2 || y >= m.rows - 2) {
        std::memset(sharpening, 0, m.columns);
        return;
    }
    const int edge = std::min(2, m.columns);
    std::memset(sharpening, 0, edge);
    std::memset(sharpening + m.columns - edge, 0, edge);
}

}  // namespace

Mosaic MosaicOf(const ConversionState& conversion) {
    const ptrdiff_t stride = conversion.mosaicColumns + 4;
    const bool turned = conversion.orientation == 1 || conversion.orientation == 3;
    // Turning swaps the green parity, and the red rows depend on the orientation. Orientation 0
    // has blue at row 0, column 0, greens beside and below it, and red at row 1, column 1.
    // Orientation 1 starts with green, with blue to its right and red below.
    return {
        conversion.mosaic + 2 * stride + 2, stride,         conversion.mosaicRows,
        conversion.mosaicColumns,           turned ? 0 : 1, conversion.orientation <= 1 ? 1 : 0};
}

size_t WindowBytes(int columns) {
    return static_cast<size_t>(kGreenRingRows + kRowColourRingRows + kScratchRows) *
           RingStride(columns);
}

void StartWindow(ConversionState& conversion) {
    conversion.kernels = &RowKernelsFor(velmora::CpuLevelInForce());
    // Row numbers repeat from picture to picture, so a tag left standing would pass off the
    // previous picture's row as current.
    for (auto& tag : conversion.greenRowTags) tag = 0;
    for (auto& tag : conversion.rowColourTags) tag = 0;
}

void InterpolateRow(ConversionState& conversion, const PixelTables& pixels, int y, uint8_t* out) {
    Window window(conversion);
    const RowKernels& kernels = *conversion.kernels;
    const Mosaic& m = window.mosaic();
    const ptrdiff_t s = m.stride;
    const int columns = m.columns;
    const uint8_t* c = m.origin + y * s;
    const uint8_t* gAbove2 = window.Green(y - 2);
    const uint8_t* gAbove = window.Green(y - 1);
    const uint8_t* g = window.Green(y);  // the pixels' green: samples and interpolated
    const uint8_t* gBelow = window.Green(y + 1);
    const uint8_t* gBelow2 = window.Green(y + 2);
    int8_t* sharpening = reinterpret_cast<int8_t*>(window.Scratch(2));

    const ColourTables& t = *pixels.tables;
    if (pixels.format == 0) {
        kernels.loops.coredSharpening(gAbove2, g, gBelow2, columns, sharpening);
        ClearUnsharpened(m, y, sharpening);
        GreyPixels(t, g, sharpening, columns, out);
        return;
    }

    uint8_t* red = window.Scratch(0);
    uint8_t* blue = window.Scratch(1);
    const bool redRow = (y & 1) == m.redRowParity;
    const RowSources sources = {c - s,
                                c,
                                c + s,
                                gAbove2,
                                gAbove,
                                g,
                                gBelow,
                                gBelow2,
                                window.RowColour(y - 1),
                                window.RowColour(y),
                                window.RowColour(y + 1),
                                FirstGreenColumn(m, y)};
    kernels.loops.colourRow(sources, columns, redRow ? red : blue, redRow ? blue : red, sharpening);
    ClearUnsharpened(m, y, sharpening);
    ColourPixels(kernels.pixels, t, red, g, blue, sharpening, columns, out);
}

}  // namespace tarqip
