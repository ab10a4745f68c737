// Thumbnails: 4-bit samples in a sparse colour layout (full colour at the
// even pixels of even rows, green at the odd pixels of odd rows), the other
// sites interpolated over a work grid with a border of 136.
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "ipm_state.h"

namespace tarqip {

namespace {

constexpr int kBorder = 136;
constexpr size_t kMaxPicturePixels = 393216;

inline int Clamp(int v) {
    return v < 0 ? 0 : v > 255 ? 255 : v;
}
// Expands the upper four bits to the middle of their 16-wide step: 0 gives 8 and 15 gives 248.
inline uint8_t High(uint8_t b) {
    return static_cast<uint8_t>((b >> 4) * 16 + 8);
}
inline uint8_t Low(uint8_t b) {
    return static_cast<uint8_t>((b & 15) * 16 + 8);
}

// (w + 2) x (h + 2) cells per channel; cell (-1, -1) is the first.
class Grid {
  public:
    Grid(int w, int h, int channels) : w_(w), h_(h), channels_(channels) {}
    // Allocation is kept out of the constructor so that a failure can be returned as IP_NO_MEMORY.
    // It must succeed before at() is used.
    bool Allocate() {
        cells_ = static_cast<uint8_t*>(
            AllocateZeroed(static_cast<size_t>(w_ + 2) * (h_ + 2) * channels_));
        if (!cells_) return false;
        // The border has the same value in every channel, so its red-minus-green and
        // blue-minus-green differences are 0 and edge pixels gain no colour cast from it.
        std::memset(cells_, kBorder, static_cast<size_t>(w_ + 2) * (h_ + 2) * channels_);
        return true;
    }
    ~Grid() { Release(cells_); }
    // The grid owns its cells; a copy would release them a second time.
    Grid(const Grid&) = delete;
    Grid& operator=(const Grid&) = delete;

    // Channel 0 red, 1 green, 2 blue (the grey grid has green only).
    uint8_t& at(int channel, int y, int x) {
        // Channels lie one after the other, and y and x may run from -1 to h and w. With w = 4 and
        // h = 2, channel 1 at (0, 0) is cell (1 x 4 + 1) x 6 + 1 = 31.
        return cells_[(static_cast<size_t>(channel) * (h_ + 2) + (y + 1)) * (w_ + 2) + (x + 1)];
    }

  private:
    int w_, h_, channels_;
    uint8_t* cells_ = nullptr;
};

constexpr int kRed = 0, kGreen = 1, kBlue = 2;

// Unpacks one row pair at a time. Four pixels take three bytes in the even row and one byte in the
// odd row, and the odd row's bytes follow all those of the even row.
void PlaceSamples(Grid& grid, const uint8_t* data, int w, int h, bool colour) {
    const int groups = w / 4;
    const int green = colour ? kGreen : 0;
    for (int y = 0; y < h; y += 2) {
        for (int g = 0; g < groups; ++g, data += 3) {
            // The three bytes hold red and green of pixel 0, blue of pixel 0 and red of pixel 2,
            // then green and blue of pixel 2, upper half first. A first byte of 0x5A gives red 88
            // and green 168.
            const uint8_t b0 = data[0], b1 = data[1], b2 = data[2];
            grid.at(green, y, 4 * g) = Low(b0);
            grid.at(green, y, 4 * g + 2) = High(b2);
            // The grey grid has one channel, so red and blue cells do not exist there.
            if (!colour) continue;
            grid.at(kRed, y, 4 * g) = High(b0);
            grid.at(kBlue, y, 4 * g) = High(b1);
            grid.at(kRed, y, 4 * g + 2) = Low(b1);
            grid.at(kBlue, y, 4 * g + 2) = Low(b2);
        }
        for (int g = 0; g < groups; ++g, ++data) {
            grid.at(green, y + 1, 4 * g + 1) = High(data[0]);
            grid.at(green, y + 1, 4 * g + 3) = Low(data[0]);
        }
    }
}

// Green between two row neighbours and two column neighbours, following the
// direction without an edge.
int DirectedGreen(int left, int right, int above, int below) {
    // A pair counts as smooth below 40 and as an edge above 40. With 100 and 110 in the row but 40
    // and 200 in the column, the row mean 105 is taken. Both smooth, both edges or a difference of
    // exactly 40 give the rounded mean of all four.
    const int f = std::abs(left - right), m = std::abs(above - below);
    if (f < 40 && m > 40) return (left + right) >> 1;
    if (m < 40 && f > 40) return (above + below) >> 1;
    return (left + right + above + below + 1) >> 2;
}

// Fills the three kinds of incomplete site. Neighbours are read at sample sites or in the border,
// not at other estimated sites, so one estimate does not feed the next and the filled border is
// needed on all four sides.
void InterpolateColour(Grid& g, int w, int h) {
    for (int y = 0; y < h; y += 2) {
        for (int x = 1; x < w; x += 2) {
            const int green = DirectedGreen(g.at(kGreen, y, x - 1), g.at(kGreen, y, x + 1),
                                            g.at(kGreen, y - 1, x), g.at(kGreen, y + 1, x));
            g.at(kGreen, y, x) = static_cast<uint8_t>(green);
            // Red and blue follow green: the mean colour difference of the two row neighbours is
            // added to the new green. Green 100 between reds 120 and 130 whose greens are both 110
            // gives 100 + (30 >> 1) = 115. The sum can leave 0..255, hence the clamp.
            for (int c : {kRed, kBlue})
                g.at(c, y, x) = static_cast<uint8_t>(
                    Clamp(green + ((g.at(c, y, x - 1) + g.at(c, y, x + 1) - g.at(kGreen, y, x - 1) -
                                    g.at(kGreen, y, x + 1)) >>
                                   1)));
        }
        const int o = y + 1;
        // Even pixels of the odd row have full-colour sites above and below, so the colour
        // difference is taken down the column here.
        for (int x = 0; x < w; x += 2) {
            const int green = DirectedGreen(g.at(kGreen, o, x - 1), g.at(kGreen, o, x + 1),
                                            g.at(kGreen, o - 1, x), g.at(kGreen, o + 1, x));
            g.at(kGreen, o, x) = static_cast<uint8_t>(green);
            for (int c : {kRed, kBlue})
                g.at(c, o, x) = static_cast<uint8_t>(
                    Clamp(green + ((g.at(c, o - 1, x) + g.at(c, o + 1, x) - g.at(kGreen, o - 1, x) -
                                    g.at(kGreen, o + 1, x)) >>
                                   1)));
            // Green is a sample here, and the full-colour sites are the four diagonal neighbours.
            // Differences of 10, 12, 8 and 9 add (39 + 1) >> 2 = 10.
            const int known = g.at(kGreen, o, x + 1);
            for (int c : {kRed, kBlue}) {
                int sum = 0;
                for (int dy : {-1, 1})
                    for (int dx : {0, 2})
                        sum += g.at(c, o + dy, x + dx) - g.at(kGreen, o + dy, x + dx);
                g.at(c, o, x + 1) = static_cast<uint8_t>(Clamp(known + ((sum + 1) >> 2)));
            }
        }
    }
}

// Samples form a chequerboard, so the four direct neighbours of each gap are sample sites or
// border. A mean of bytes stays in 0..255 and needs no clamp.
void InterpolateGrey(Grid& g, int w, int h) {
    for (int y = 0; y < h; ++y)
        for (int x = (y & 1) ? 0 : 1; x < w; x += 2)
            g.at(0, y, x) = static_cast<uint8_t>(
                (g.at(0, y, x - 1) + g.at(0, y, x + 1) + g.at(0, y - 1, x) + g.at(0, y + 1, x)) >>
                2);
}

// Walks the output in order and finds the source cell for each pixel. For the turned orientations
// an output row runs along a source column: with w = 4 and h = 2, orientation 1 starts at source
// (0, 3) and goes on to (1, 3).
void WriteOriented(Grid& g, int w, int h, int orientation, bool colour, uint8_t* out) {
    const bool turned = orientation == 1 || orientation == 3;
    const int rows = turned ? w : h, columns = turned ? h : w;
    for (int i = 0; i < rows; ++i)
        for (int j = 0; j < columns; ++j) {
            int y, x;
            switch (orientation) {
                case 0:
                    y = i, x = j;
                    break;
                case 1:
                    y = j, x = w - 1 - i;
                    break;
                case 2:
                    y = h - 1 - i, x = w - 1 - j;
                    break;
                // Orientation 3, as ConvertThumbnail turns away larger values.
                default:
                    y = h - 1 - j, x = i;
                    break;
            }
            if (!colour) {
                *out++ = g.at(0, y, x);
                continue;
            }
            *out++ = g.at(kBlue, y, x);
            *out++ = g.at(kGreen, y, x);
            *out++ = g.at(kRed, y, x);
        }
}

IpResult ConvertThumbnail(IpContext* context, const void* data, size_t length, void* output,
                          const IpImageLayout* layout) {
    if (IpResult check = CheckContext(context); check != IP_OK) return check;
    if (!data || !output || !layout) return IP_BAD_ARGUMENT;
    IpImageLayout l;
    std::memcpy(&l, layout, sizeof l);
    // Even crop sizes matter because samples are placed by row pairs and interpolated by pixel
    // pairs; an odd height would put the last pair's second row in the border. The product is
    // formed in size_t.
    const bool sizesValid = l.cropWidth % 2 == 0 && l.cropHeight % 2 == 0 && l.fullWidth % 2 == 0 &&
                            l.fullHeight % 2 == 0 &&
                            static_cast<size_t>(l.fullWidth) * l.fullHeight <= kMaxPicturePixels &&
                            l.cropWidth <= l.fullWidth && l.cropHeight <= l.fullHeight;
    // The picture is converted whole in one call, so a strip given by firstRow or rowCount is
    // refused.
    if ((l.outputFormat != 0 && l.outputFormat != 1) || !sizesValid || l.orientation > 3 ||
        l.firstRow != 0 || l.rowCount != 0)
        return IP_BAD_ARGUMENT;
    const int w = l.cropWidth, h = l.cropHeight;
    // Each group of four pixels takes 3 + 1 bytes per row pair: an 8 x 4 crop needs 2 x 4 x 2 = 16
    // bytes.
    if (length < static_cast<size_t>(w / 4) * 4 * (h / 2)) return IP_BAD_ARGUMENT;
    IpmState* state = StateOf(context);
    // Changed display or matrix settings must be worked into the tables first, although the steps
    // below read no colour table.
    if (state->displayChanged || state->matrixChanged) return IP_TABLES_STALE;

    const bool colour = l.outputFormat == 1;
    Grid grid(w, h, colour ? 3 : 1);
    if (!grid.Allocate()) return IP_NO_MEMORY;
    PlaceSamples(grid, static_cast<const uint8_t*>(data), w, h, colour);
    if (colour)
        InterpolateColour(grid, w, h);
    else
        InterpolateGrey(grid, w, h);
    WriteOriented(grid, w, h, static_cast<int>(l.orientation), colour,
                  static_cast<uint8_t*>(output));
    return IP_OK;
}

}  // namespace

}  // namespace tarqip

IpResult IpConvertThumbnailToRGB(IpContext* context, const void* data, void* output,
                                 const IpImageLayout* layout) {
    // With no length known, SIZE_MAX passes the length check, so the caller must supply enough
    // data for the crop.
    return tarqip::ConvertThumbnail(context, data, SIZE_MAX, output, layout);
}

IpResult IpConvertThumbnailToRGBEx(IpContext* context, const void* data, size_t dataLength,
                                   void* output, const IpImageLayout* layout) {
    return tarqip::ConvertThumbnail(context, data, dataLength, output, layout);
}
