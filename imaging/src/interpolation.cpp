#include "interpolation.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "pixel_output.h"

// The row loops are integer arithmetic, exact at any vector width: with
// AVX-512 or AVX2 where the processor has them, chosen once at load time.
#if defined(__x86_64__) && defined(__GNUC__)
#define TARQIP_ROW_LOOP __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
#else
#define TARQIP_ROW_LOOP
#endif

namespace tarqip {

namespace {

constexpr int Clamp(int v) {
    return v < 0 ? 0 : v > 255 ? 255 : v;
}

// Every sum of the row loops fits 16 bits; saying so before a shift lets
// the compiler keep 16-bit vector lanes.
constexpr int16_t Narrow(int v) {
    return static_cast<int16_t>(v);
}

// Column of the first green site of row y (0 or 1).
inline int FirstGreenColumn(const Mosaic& m, int y) {
    return (y + m.greenParity) & 1;
}

// Tags of the window's rows; 0 marks a slot that holds no row.
inline int32_t RowTag(int y) {
    return y + 16;
}

ptrdiff_t RingStride(int columns) {
    return columns + 4;
}

// Interpolated greens of a row from the mosaic rows two above to two below.
// Every column is worked out and the green sites keep their sample: one
// straight loop the compiler can vectorise (the values fit 16 bits).
TARQIP_ROW_LOOP
void InterpolatedGreens(const uint8_t* __restrict up2, const uint8_t* __restrict up,
                        const uint8_t* __restrict c, const uint8_t* __restrict down,
                        const uint8_t* __restrict down2, int greenParity, int columns,
                        uint8_t* __restrict g) {
    for (int i = 0; i < columns; ++i) {
        const int16_t centre = static_cast<int16_t>(2 * c[i]);
        const int16_t vSecond = static_cast<int16_t>(centre - up2[i] - down2[i]);
        const int16_t hSecond = static_cast<int16_t>(centre - c[i - 2] - c[i + 2]);
        const int16_t vFirst = static_cast<int16_t>(up[i] - down[i]);
        const int16_t hFirst = static_cast<int16_t>(c[i - 1] - c[i + 1]);
        const int16_t v = static_cast<int16_t>((vFirst < 0 ? -vFirst : vFirst) +
                                               (vSecond < 0 ? -vSecond : vSecond));
        const int16_t h = static_cast<int16_t>((hFirst < 0 ? -hFirst : hFirst) +
                                               (hSecond < 0 ? -hSecond : hSecond));
        const int16_t vertical =
            static_cast<int16_t>(Narrow(vSecond + 2 * (up[i] + down[i]) + 2) >> 2);
        const int16_t horizontal =
            static_cast<int16_t>(Narrow(hSecond + 2 * (c[i - 1] + c[i + 1]) + 2) >> 2);
        int16_t value = v < h ? vertical : horizontal;
        value = value < 0 ? 0 : value > 255 ? 255 : value;
        g[i] = static_cast<uint8_t>((i & 1) == greenParity ? c[i] : value);
    }
}

// Interpolated greens (and the green samples themselves) of row y, two zero
// columns on each side; rows outside the mosaic are all zero.
void ComputeGreenRow(const Mosaic& m, int y, uint8_t* row) {
    std::memset(row, 0, RingStride(m.columns));
    if (y < 0 || y >= m.rows) return;
    const uint8_t* c = m.origin + y * m.stride;
    InterpolatedGreens(c - 2 * m.stride, c - m.stride, c, c + m.stride, c + 2 * m.stride,
                       FirstGreenColumn(m, y), m.columns, row + 2);
}

// The row colour where (x ^ firstGreen) is even, 0 elsewhere: one straight
// loop over every column.
TARQIP_ROW_LOOP
void RowColourAtGreens(const uint8_t* __restrict c, const uint8_t* __restrict g, int firstGreen,
                       int columns, uint8_t* __restrict k) {
    for (int i = 0; i < columns; ++i) {
        const int greenSite = -(((i ^ firstGreen) & 1) ^ 1);
        const int value =
            Clamp(Narrow(c[i - 1] + c[i + 1] + 2 * c[i] - g[i - 1] - g[i + 1] + 1) >> 1);
        k[i] = static_cast<uint8_t>(value & greenSite);
    }
}

void ComputeRowColour(const Mosaic& m, int y, const uint8_t* greenRow, uint8_t* row) {
    std::memset(row, 0, RingStride(m.columns));
    if (y < 0 || y >= m.rows) return;
    RowColourAtGreens(m.origin + y * m.stride, greenRow + 2, FirstGreenColumn(m, y), m.columns,
                      row + 2);
}

// Red and blue: green sites take the row colour and the column colour, the
// other sites their own sample and the colour their row lacks (green is the
// green row itself). Every column is worked out both ways and chosen, so
// that the loop vectorises.
TARQIP_ROW_LOOP
void Triplets(const uint8_t* __restrict up, const uint8_t* __restrict c,
              const uint8_t* __restrict down, const uint8_t* __restrict gAbove,
              const uint8_t* __restrict g, const uint8_t* __restrict gBelow,
              const uint8_t* __restrict krAbove, const uint8_t* __restrict kr,
              const uint8_t* __restrict krBelow, int firstGreen, int columns,
              uint8_t* __restrict rowColour, uint8_t* __restrict columnColour) {
    for (int x = 0; x < columns; ++x) {
        const int greenSite = -(((x ^ firstGreen) & 1) ^ 1);  // all ones at green sites
        const int sample = c[x], interpolated = g[x], rowEstimate = kr[x];
        const int columnEstimate =
            Clamp(Narrow(up[x] + down[x] + 2 * sample - gAbove[x] - gBelow[x] + 1) >> 1);
        const int otherEstimate =
            Clamp(interpolated + (Narrow(krAbove[x] + krBelow[x] - up[x] - down[x] + 1) >> 1));
        rowColour[x] = static_cast<uint8_t>((rowEstimate & greenSite) | (sample & ~greenSite));
        columnColour[x] =
            static_cast<uint8_t>((columnEstimate & greenSite) | (otherEstimate & ~greenSite));
    }
}

// d + 128 of the sharpening, limited to 0..255, for columns 2 .. C - 3.
TARQIP_ROW_LOOP
void SharpeningDifferences(const uint8_t* __restrict gAbove2, const uint8_t* __restrict g,
                           const uint8_t* __restrict gBelow2, int columns,
                           uint8_t* __restrict difference) {
    for (int x = 2; x < columns - 2; ++x) {
        const int d = Narrow(8 * g[x] - gAbove2[x - 2] - gAbove2[x] - gAbove2[x + 2] - g[x - 2] -
                             g[x + 2] - gBelow2[x - 2] - gBelow2[x] - gBelow2[x + 2]) >>
                      3;
        difference[x] = static_cast<uint8_t>((d < -128 ? -128 : d > 127 ? 127 : d) + 128);
    }
}

class Window {
  public:
    Window(ConversionState& conversion)
        : conversion_(conversion),
          mosaic_(MosaicOf(conversion)),
          stride_(RingStride(mosaic_.columns)) {}

    const uint8_t* Green(int y) {
        uint8_t* row = conversion_.rows + Slot(y, kGreenRingRows) * stride_;
        int32_t& tag = conversion_.greenRowTags[Slot(y, kGreenRingRows)];
        if (tag != RowTag(y)) {
            ComputeGreenRow(mosaic_, y, row);
            tag = RowTag(y);
        }
        return row + 2;
    }

    const uint8_t* RowColour(int y) {
        const size_t base = kGreenRingRows * stride_;
        uint8_t* row = conversion_.rows + base + Slot(y, kRowColourRingRows) * stride_;
        int32_t& tag = conversion_.rowColourTags[Slot(y, kRowColourRingRows)];
        if (tag != RowTag(y)) {
            ComputeRowColour(mosaic_, y, Green(y) - 2, row);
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
    static int Slot(int y, int ringRows) { return (y + 8) & (ringRows - 1); }

    ConversionState& conversion_;
    Mosaic mosaic_;
    ptrdiff_t stride_;
};

}  // namespace

Mosaic MosaicOf(const ConversionState& conversion) {
    const ptrdiff_t stride = conversion.mosaicColumns + 4;
    const bool turned = conversion.orientation == 1 || conversion.orientation == 3;
    return {
        conversion.mosaic + 2 * stride + 2, stride,         conversion.mosaicRows,
        conversion.mosaicColumns,           turned ? 0 : 1, conversion.orientation <= 1 ? 1 : 0};
}

size_t WindowBytes(int columns) {
    return static_cast<size_t>(kGreenRingRows + kRowColourRingRows + kScratchRows) *
           RingStride(columns);
}

void ResetWindow(ConversionState& conversion) {
    for (auto& tag : conversion.greenRowTags) tag = 0;
    for (auto& tag : conversion.rowColourTags) tag = 0;
}

void InterpolateRow(ConversionState& conversion, const PixelTables& pixels, int y, uint8_t* out) {
    Window window(conversion);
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

    // Sharpening from the greens two rows and columns apart, cored; none on
    // the two outermost rows and columns.
    std::memset(sharpening, 0, columns);
    if (y >= 2 && y < m.rows - 2) {
        uint8_t* difference = window.Scratch(3);
        SharpeningDifferences(gAbove2, g, gBelow2, columns, difference);
        if (columns > 4)
            CoreDifferences(pixels.tables->coring, difference + 2, columns - 4, sharpening + 2);
    }

    const ColourTables& t = *pixels.tables;
    if (pixels.format == 0) {
        GreyPixels(t, g, sharpening, columns, out);
        return;
    }

    uint8_t* red = window.Scratch(0);
    uint8_t* blue = window.Scratch(1);
    const bool redRow = (y & 1) == m.redRowParity;
    Triplets(c - s, c, c + s, gAbove, g, gBelow, window.RowColour(y - 1), window.RowColour(y),
             window.RowColour(y + 1), FirstGreenColumn(m, y), columns, redRow ? red : blue,
             redRow ? blue : red);
    ColourPixels(t, red, g, blue, sharpening, columns, out);
}

}  // namespace tarqip
