#include "interpolation.h"

#include <cstdlib>
#include <cstring>

namespace tarqip {

namespace {

inline int Clamp(int v) {
    return v < 0 ? 0 : v > 255 ? 255 : v;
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

// Interpolated greens (and the green samples themselves) of row y, two zero
// columns on each side; rows outside the mosaic are all zero.
void ComputeGreenRow(const Mosaic& m, int y, uint8_t* row) {
    std::memset(row, 0, RingStride(m.columns));
    if (y < 0 || y >= m.rows) return;
    uint8_t* g = row + 2;
    const uint8_t* c = m.origin + y * m.stride;
    const ptrdiff_t s = m.stride;
    const int x = FirstGreenColumn(m, y);
    for (int i = x; i < m.columns; i += 2) g[i] = c[i];
    for (int i = 1 - x; i < m.columns; i += 2) {
        int centre = 2 * c[i];
        int vSecond = centre - c[i - 2 * s] - c[i + 2 * s];
        int hSecond = centre - c[i - 2] - c[i + 2];
        int v = std::abs(c[i - s] - c[i + s]) + std::abs(vSecond);
        int h = std::abs(c[i - 1] - c[i + 1]) + std::abs(hSecond);
        int value = v < h ? (vSecond + 2 * (c[i - s] + c[i + s]) + 2) >> 2
                          : (hSecond + 2 * (c[i - 1] + c[i + 1]) + 2) >> 2;
        g[i] = static_cast<uint8_t>(Clamp(value));
    }
}

// The row colour at the green sites of row y (the colour of the row's other
// sites); zero outside the mosaic and at the other sites.
void ComputeRowColour(const Mosaic& m, int y, const uint8_t* greenRow, uint8_t* row) {
    std::memset(row, 0, RingStride(m.columns));
    if (y < 0 || y >= m.rows) return;
    uint8_t* k = row + 2;
    const uint8_t* g = greenRow + 2;
    const uint8_t* c = m.origin + y * m.stride;
    for (int i = FirstGreenColumn(m, y); i < m.columns; i += 2)
        k[i] = static_cast<uint8_t>(
            Clamp((c[i - 1] + c[i + 1] + 2 * c[i] - g[i - 1] - g[i + 1] + 1) >> 1));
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
    return static_cast<size_t>(kGreenRingRows + kRowColourRingRows) * RingStride(columns);
}

void ResetWindow(ConversionState& conversion) {
    for (auto& tag : conversion.greenRowTags) tag = 0;
    for (auto& tag : conversion.rowColourTags) tag = 0;
}

void InterpolateRow(ConversionState& conversion, const PixelTables& pixels, int y, uint8_t* out) {
    Window window(conversion);
    const Mosaic& m = window.mosaic();
    const ptrdiff_t s = m.stride;
    const uint8_t* c = m.origin + y * s;
    const uint8_t* gAbove2 = window.Green(y - 2);
    const uint8_t* gAbove = window.Green(y - 1);
    const uint8_t* g = window.Green(y);
    const uint8_t* gBelow = window.Green(y + 1);
    const uint8_t* gBelow2 = window.Green(y + 2);
    const uint8_t* krAbove = window.RowColour(y - 1);
    const uint8_t* kr = window.RowColour(y);
    const uint8_t* krBelow = window.RowColour(y + 1);
    const bool redRow = (y & 1) == m.redRowParity;
    const bool sharpenRow = y >= 2 && y < m.rows - 2;
    const ColourTables& t = *pixels.tables;
    const int8_t* coring = t.coring + 128;

    int greenSite = FirstGreenColumn(m, y) == 0;
    for (int x = 0; x < m.columns; ++x, greenSite ^= 1) {
        int red, green, blue;
        if (greenSite) {
            int kc = Clamp((c[x - s] + c[x + s] + 2 * c[x] - gAbove[x] - gBelow[x] + 1) >> 1);
            green = c[x];
            red = redRow ? kr[x] : kc;
            blue = redRow ? kc : kr[x];
        } else {
            int ko = Clamp(g[x] + ((krAbove[x] + krBelow[x] - c[x - s] - c[x + s] + 1) >> 1));
            green = g[x];
            red = redRow ? c[x] : ko;
            blue = redRow ? ko : c[x];
        }
        int e = 0;
        if (sharpenRow && x >= 2 && x < m.columns - 2) {
            int d = (8 * g[x] - gAbove2[x - 2] - gAbove2[x] - gAbove2[x + 2] - g[x - 2] - g[x + 2] -
                     gBelow2[x - 2] - gBelow2[x] - gBelow2[x + 2]) >>
                    3;
            e = coring[d < -128 ? -128 : d > 127 ? 127 : d];
        }
        if (pixels.format == 0) {
            *out++ = static_cast<uint8_t>(Clamp(t.tone[t.linearisation[green]] + e));
            continue;
        }
        int channel[3];
        for (int k = 0; k < 3; ++k) {
            int sum = t.colour[k][0][red] + t.colour[k][1][green] + t.colour[k][2][blue];
            channel[k] = Clamp(t.tone[sum < 0 ? 0 : sum > 1023 ? 1023 : sum] + e);
        }
        out[0] = static_cast<uint8_t>(channel[2]);
        out[1] = static_cast<uint8_t>(channel[1]);
        out[2] = static_cast<uint8_t>(channel[0]);
        out += 3;
    }
}

}  // namespace tarqip
