/*
 * Turns a compressed stream into mosaic lines, four per group. DecodePicture sets up the bit
 * reader and DecodeGroups drives the loop: it reads three quantisers, rescales the line buffers to
 * them, decodes four row pairs into GroupRows and passes these to LineWriter. The line buffers
 * carry the prediction from group to group, so groups must be decoded in stream order from the
 * top, even those above the crop.
 */
#include "picture_decoder.h"

#include "plane_decoder.h"
#include "stream_reader.h"

namespace tarqip {

namespace {

inline uint8_t Clamp(int v) {
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : v);
}

// The plane rows of one group: four green rows, two of each difference plane.
struct GroupRows {
    // A row pair is decoded in blocks of two samples from the right, so with an odd sample count
    // the last block also writes column -1.
    enum { kRows = 8, kStride = kMaxPlaneSamples + 1 };
    uint8_t bytes[kRows][kStride];
    uint8_t* row(int i) { return bytes[i] + 1; }  // column -1 is scratch
};

class LineWriter {
  public:
    LineWriter(const Placement& placement, int width, int height)
        : placement_(placement), width_(width), height_(height) {}

    // Even picture line: green at even pixels, the first colour between them.
    void Upper(const uint8_t* g, const uint8_t* d) {
        uint8_t* out = Begin();
        if (!out) return;
        const ptrdiff_t step = placement_.pixelStep;
        const int half = width_ / 2;
        for (int i = 0; i < half - 1; ++i) {
            out[(2 * i) * step] = g[i];
            // Mean of the two green neighbours plus twice the difference, rounded up at halves:
            // greens 100 and 103 with d = 130 give (203 + 8 + 1) >> 1 = 106.
            out[(2 * i + 1) * step] = Clamp((g[i] + g[i + 1] + 4 * (d[i] - 128) + 1) >> 1);
        }
        out[(2 * half - 2) * step] = g[half - 1];
        // No green follows within the line, so the left one stands alone.
        out[(2 * half - 1) * step] = Clamp(g[half - 1] + 2 * (d[half - 1] - 128));
    }

    // Odd picture line: the second colour at even pixels, green between.
    void Lower(const uint8_t* g, const uint8_t* e) {
        uint8_t* out = Begin();
        if (!out) return;
        const ptrdiff_t step = placement_.pixelStep;
        out[0] = Clamp(g[0] + 2 * (e[0] - 128));
        out[step] = g[0];
        for (int i = 1; i < width_ / 2; ++i) {
            out[(2 * i) * step] = Clamp((g[i] + g[i - 1] + 4 * (e[i] - 128) + 1) >> 1);
            out[(2 * i + 1) * step] = g[i];
        }
    }

  private:
    uint8_t* Begin() {
        if (next_ >= height_) return nullptr;  // never past the crop
        return placement_.origin + (next_++) * placement_.lineStep;
    }

    Placement placement_;
    int width_, height_;
    int next_ = 0;
};

}  // namespace

Placement OrientedPlacement(uint8_t* first, int orientation, int w, int h, ptrdiff_t stride) {
    switch (orientation) {
        case 0:  // first line in the last row
            return {first + (h - 1) * stride, -stride, 1};
        case 1:
            return {first, 1, stride};
        case 2:
            return {first + (w - 1), stride, -1};
        default:
            return {first + (w - 1) * stride + (h - 1), -1, -stride};
    }
}

namespace {

IpResult DecodeGroups(const CodeTables& codes, BitReader& in, const PictureGeometry& geometry,
                      const Placement& placement, const IpProgress* progress) {
    const int n = geometry.fullWidth / 2;
    const int skip = (geometry.fullHeight - geometry.cropHeight) / 2;
    // In plane samples, two pixels each: widths 20 and 12 leave 4 pixels a side, so 2 samples.
    const int offset = (geometry.fullWidth - geometry.cropWidth) / 4;
    const int end = geometry.fullHeight - skip;

    LineBuffer lines[3];
    // Must match ResetLineBuffer, which fills in 128 * 16: mid-level samples scaled by quantiser
    // 16.
    int quantisers[3] = {16, 16, 16};
    for (auto& line : lines) ResetLineBuffer(line, n);
    GroupRows rows = {};
    LineWriter writer(placement, geometry.cropWidth, geometry.cropHeight);
    const SampleRowWriter samples = SampleRowWriterFor(velmora::CpuLevelInForce());

    for (int g = 0; g < end; g += 4) {
        // Asked every 42 groups, first before any decoding; the percentage starts at 20 and stays
        // below 100.
        if (g % 168 == 0 && progress && progress->callback &&
            progress->callback(IP_STAGE_WORKING, g * 80 / end + 20, progress->user) ==
                IP_CANCEL_REQUEST)
            return IP_CANCELLED;
        for (int p = 0; p < 3; ++p) {
            int q = ReadSymbol(in, codes.quantiser) & 63;
            // Buffer values are quantiser x sample, so they must change scale before the new
            // quantiser is used for prediction.
            RescaleLineBuffer(lines[p], n, quantisers[p], q);
            quantisers[p] = q;
        }
        DecodeRowPair(in, codes, samples, Predictor::kGreen, quantisers[0], lines[0], rows.row(0),
                      rows.row(1), n);
        DecodeRowPair(in, codes, samples, Predictor::kGreen, quantisers[0], lines[0], rows.row(2),
                      rows.row(3), n);
        DecodeRowPair(in, codes, samples, Predictor::kDifference, quantisers[1], lines[1],
                      rows.row(4), rows.row(5), n);
        DecodeRowPair(in, codes, samples, Predictor::kDifference, quantisers[2], lines[2],
                      rows.row(6), rows.row(7), n);
        if (g < skip) continue;
        // Line order is green 0 with row 4, green 1 with 6, green 2 with 5, green 3 with 7.
        for (int h = 0; h < 2; ++h) {
            writer.Upper(rows.row(2 * h) + offset, rows.row(4 + h) + offset);
            writer.Lower(rows.row(2 * h + 1) + offset, rows.row(6 + h) + offset);
        }
    }
    return IP_OK;
}

}  // namespace

IpResult DecodePicture(const CodeTables& codes, const uint8_t* data, size_t length,
                       const PictureGeometry& geometry, const Placement& placement,
                       const IpProgress* progress, bool* endedEarly) {
    BitReader in = StreamReader(data, length);
    const IpResult result = DecodeGroups(codes, in, geometry, placement, progress);
    // Set after a cancellation too, for the codes read until then.
    if (endedEarly) *endedEarly = in.OutOfData();
    return result;
}

}  // namespace tarqip
