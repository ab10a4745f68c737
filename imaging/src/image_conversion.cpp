// The picture conversions: IpConvertImageToRGB strip by strip over a mosaic
// kept in the context, and IpConvertImageToCFA.
#include <cstring>

#include "interpolation.h"
#include "ipm_state.h"
#include "picture_decoder.h"
#include "plane_decoder.h"
#include "stream_reader.h"

namespace tarqip {

namespace {

constexpr size_t kMaxPicturePixels = 393216;
// Keeps half the full width at least one below kMaxPlaneSamples.
constexpr int kMaxFullWidth = 2 * (kMaxPlaneSamples - 1);

bool Turned(uint32_t orientation) {
    return orientation == 1 || orientation == 3;
}

// Rows and columns are counted after orientation: a 768 x 512 crop with orientation 1 becomes 768
// rows of 512 columns. Strip positions and the row stride refer to these turned sizes.
int MosaicRows(const IpImageLayout& l) {
    return Turned(l.orientation) ? l.cropWidth : l.cropHeight;
}
int MosaicColumns(const IpImageLayout& l) {
    return Turned(l.orientation) ? l.cropHeight : l.cropWidth;
}

// Sizes every conversion of a full picture accepts; the crop must lie inside
// the full picture and the plane rows must fit the line buffers.
bool ValidPictureSize(const IpImageLayout& l) {
    // The buffer sizes and 16-bit fields used later rely on these limits. Even sizes are needed
    // because rows are converted in pairs, and the area is multiplied as size_t so it cannot
    // overflow int.
    return l.cropWidth % 2 == 0 && l.cropHeight % 2 == 0 && l.fullWidth % 2 == 0 &&
           l.fullHeight % 2 == 0 && l.orientation <= 3 &&
           static_cast<size_t>(l.fullWidth) * l.fullHeight <= kMaxPicturePixels &&
           l.cropWidth > 0 && l.cropHeight > 0 && l.cropWidth <= l.fullWidth &&
           l.cropHeight <= l.fullHeight && l.fullWidth <= kMaxFullWidth;
}

bool ValidStrip(const IpImageLayout& l, const ConversionState& conversion) {
    const int d = MosaicRows(l);
    // With 512 rows, a strip at row 500 of 16 rows ends at 516 and is refused. Start and count
    // must be even because ConvertStrip writes two rows per step.
    if (l.firstRow >= d || l.rowCount == 0 || l.rowCount > d || l.firstRow + l.rowCount > d ||
        l.firstRow % 2 != 0 || l.rowCount % 2 != 0)
        return false;
    // A first strip may begin at any even row. For later strips firstRow is not compared with the
    // end of the previous one; InterpolateRow finds its window rows by tag and recomputes those
    // that are absent.
    if (l.firstStrip) return true;
    // A later strip continues the open picture.
    return conversion.pictureOpen && conversion.orientation == l.orientation &&
           conversion.mosaicRows == MosaicRows(l) && conversion.mosaicColumns == MosaicColumns(l);
}

// The 4 is a border of two zero rows and columns on each side, which lets the interpolation read
// two sites past an edge without a test.
size_t MosaicBytes(const IpImageLayout& l) {
    return static_cast<size_t>(MosaicRows(l) + 4) * (MosaicColumns(l) + 4);
}

// Takes the larger need. A 768 x 512 picture gives 46080 bytes against a window of 15 * 772 =
// 11580, but a narrow, tall, turned one reverses this: width 2 and 512 columns give 120 against
// 7740.
size_t RowBufferBytes(const IpImageLayout& l) {
    size_t rows = static_cast<size_t>(l.fullWidth) * 60;
    size_t window = WindowBytes(MosaicColumns(l));
    return rows > window ? rows : window;
}

// Holds both work buffers at (at least) the sizes this picture needs.
bool EnsureWorkBuffers(ConversionState& c, const IpImageLayout& l) {
    const size_t mosaic = MosaicBytes(l), rows = RowBufferBytes(l);
    if (c.mosaic && c.mosaicCapacity >= mosaic && c.rows && c.rowsCapacity >= rows) return true;
    // A later strip depends on the mosaic decoded by the first, so replacing the buffers here
    // would lose the picture.
    if (!l.firstStrip) return false;
    Release(c.mosaic);
    Release(c.rows);
    c.mosaic = static_cast<uint8_t*>(AllocateZeroed(mosaic));
    c.rows = static_cast<uint8_t*>(AllocateZeroed(rows));
    // Recorded even if an allocation failed; the null tests above keep such a buffer from being
    // reused, and the next first strip allocates again.
    c.mosaicCapacity = mosaic;
    c.rowsCapacity = rows;
    c.pictureOpen = 0;
    return c.mosaic && c.rows;
}

// Returns false when the callback asks to cancel. Without a callback the work goes on.
bool Report(const IpProgress* progress, uint32_t stage, uint32_t percent) {
    return !(progress->callback &&
             progress->callback(stage, percent, progress->user) == IP_CANCEL_REQUEST);
}

IpResult StartPicture(IpmState* state, const uint8_t* data, size_t length, const IpImageLayout& l,
                      const IpProgress* progress) {
    ConversionState& c = state->conversion;
    // Closed until decoding succeeds, so that after a failure ValidStrip turns away later strips
    // instead of converting a partial mosaic.
    c.pictureOpen = 0;
    c.orientation = l.orientation;
    c.mosaicRows = static_cast<uint16_t>(MosaicRows(l));
    c.mosaicColumns = static_cast<uint16_t>(MosaicColumns(l));
    // The buffer may come from an earlier picture, and the border must be zero for the
    // interpolation.
    std::memset(c.mosaic, 0, MosaicBytes(l));
    // Without this, window rows of the previous picture would match by tag and be used for this
    // one. It also sets the kernels that InterpolateRow dereferences.
    StartWindow(c);
    const ptrdiff_t stride = c.mosaicColumns + 4;
    // The origin lies two rows and two columns inside the buffer, past the zero border.
    Placement placement =
        OrientedPlacement(c.mosaic + 2 * stride + 2, static_cast<int>(l.orientation), l.cropWidth,
                          l.cropHeight, stride);
    PictureGeometry geometry = {l.fullWidth, l.fullHeight, l.cropWidth, l.cropHeight};
    bool endedEarly = false;
    IpResult result =
        DecodePicture(*state->codes, data, length, geometry, placement, progress, &endedEarly);
    // Stored whatever the result, so it can be asked for after a failed decode too.
    c.dataEndedEarly = endedEarly ? 1 : 0;
    if (result == IP_OK) c.pictureOpen = 1;
    return result;
}

// The window runs four rows ahead of the output; a first strip spends two
// steps filling it. Progress follows the steps.
IpResult ConvertStrip(IpmState* state, const IpImageLayout& l, uint8_t* output,
                      const IpProgress* progress) {
    ConversionState& c = state->conversion;
    const PixelTables pixels = {state->tables, l.outputFormat};
    const size_t rowBytes = static_cast<size_t>(c.mosaicColumns) * (l.outputFormat == 0 ? 1 : 3);
    const int f = l.firstRow, n = l.rowCount;
    // A first strip of 16 rows at row 0 takes 10 steps: r runs from 0 to 18, and output starts at
    // r = 4 with rows 0 and 1 and ends with rows 14 and 15. A following strip at row 16 takes 8
    // steps and starts at r = 20, writing from its first step.
    const int steps = l.firstStrip ? n / 2 + 2 : n / 2;
    int r = l.firstStrip ? f : f + 4;
    for (int i = 0; i < steps; ++i, r += 2) {
        if (!l.firstStrip || i >= 2) {
            InterpolateRow(c, pixels, r - 4, output);
            InterpolateRow(c, pixels, r - 3, output + rowBytes);
            output += 2 * rowBytes;
        }
        // Reports on steps 8, 18, 28 and so on. In a first strip of 512 rows, step 8 has r - f =
        // 16, and 16 * 80 / 512 + 20 gives 22 percent.
        if (i % 10 == 8 && r < c.mosaicRows &&
            !Report(progress, IP_STAGE_WORKING, static_cast<uint32_t>((r - f) * 80 / n + 20)))
            return IP_CANCELLED;
    }
    return IP_OK;
}

IpResult ConvertImageToRGB(IpContext* context, const void* data, size_t length, void* output,
                           IpImageLayout* layout, const IpProgress* progress) {
    if (IpResult check = CheckContext(context); check != IP_OK) return check;
    // The data is decoded with the first strip, yet the pointer must be non-null for later ones as
    // well. The progress record is required too, though its callback may be null.
    if (!data || !output || !layout || !progress) return IP_BAD_ARGUMENT;
    IpImageLayout l;
    // Works from a copy, so changes made to the caller's record during a callback have no effect
    // on this strip.
    std::memcpy(&l, layout, sizeof l);
    IpmState* state = StateOf(context);
    if ((l.outputFormat != 0 && l.outputFormat != 1) || !ValidPictureSize(l) ||
        !ValidStrip(l, state->conversion))
        return IP_BAD_ARGUMENT;
    if (state->displayChanged || state->matrixChanged) return IP_TABLES_STALE;
    // Written before any decoding, so the caller has it even if the conversion then fails or is
    // cancelled: 768 columns give 768 for grey and 2304 for colour.
    layout->rowStride = static_cast<uint16_t>(MosaicColumns(l) * (l.outputFormat == 0 ? 1 : 3));
    if (!Report(progress, IP_STAGE_STARTING, 0)) return IP_CANCELLED;

    IpResult result = IP_OK;
    if (!EnsureWorkBuffers(state->conversion, l)) {
        result = IP_NO_MEMORY;
    } else {
        if (l.firstStrip)
            result = StartPicture(state, static_cast<const uint8_t*>(data), length, l, progress);
        if (result == IP_OK)
            result = ConvertStrip(state, l, static_cast<uint8_t*>(output), progress);
    }
    // Done for failed and cancelled strips as well, and before the final report.
    if (l.lastStrip) ReleaseConversionBuffers(state);
    if (result == IP_NO_MEMORY) return result;
    // Also sent after a decoding error. A cancel request at this point replaces the result,
    // whatever it was.
    if (!Report(progress, IP_STAGE_FINISHED, 100)) return IP_CANCELLED;
    return result;
}

IpResult ConvertImageToCFA(IpContext* context, const void* data, size_t length, void* output,
                           const IpImageLayout* layout, const IpProgress* progress) {
    if (!context || !data || !output || !layout || !progress) return IP_BAD_ARGUMENT;
    IpImageLayout l;
    std::memcpy(&l, layout, sizeof l);
    IpProgress p;
    std::memcpy(&p, progress, sizeof p);
    // Just one layout is accepted: the whole unturned 768 x 512 picture in a single strip, without
    // a callback. The fixed placement and geometry below depend on it.
    if (p.callback || l.outputFormat != IP_FORMAT_MOSAIC || l.cropWidth != 768 ||
        l.cropHeight != 512 || l.fullWidth != 768 || l.fullHeight != 512 || l.orientation != 0 ||
        l.firstRow != 0 || l.rowCount != 512 || l.firstStrip != 1 || l.lastStrip != 1)
        return IP_BAD_ARGUMENT;
    if (reinterpret_cast<uintptr_t>(context) % alignof(IpmState) != 0) return IP_BAD_ARGUMENT;
    IpmState* state = StateOf(context);
    // Looser than CheckContext, which compares all four characters. A context closed by IpEndIPM
    // starts with '?' and is refused here.
    if (state->signature[0] != 'I') return IP_NOT_INITIALISED;
    // A block that only starts with "I" holds no tables: it decodes with
    // empty ones, as a zeroed block always has.
    static const CodeTables kNoCodes = {};
    const CodeTables& codes = state->codes ? *state->codes : kNoCodes;
    // Picture line 0 first.
    Placement placement = {static_cast<uint8_t*>(output), 768, 1};
    PictureGeometry geometry = {768, 512, 768, 512};
    bool endedEarly = false;
    const IpResult result = DecodePicture(codes, static_cast<const uint8_t*>(data), length,
                                          geometry, placement, nullptr, &endedEarly);
    state->conversion.dataEndedEarly = endedEarly ? 1 : 0;
    return result;
}

}  // namespace

}  // namespace tarqip

using namespace tarqip;

IpResult IpConvertImageToRGB(IpContext* context, const void* data, void* output,
                             IpImageLayout* layout, const IpProgress* progress) {
    // The caller gives no length here, so the decoder is handed kUnknownLength in its place; the
    // Ex form passes the real one.
    return ConvertImageToRGB(context, data, kUnknownLength, output, layout, progress);
}

IpResult IpConvertImageToRGBEx(IpContext* context, const void* data, size_t dataLength,
                               void* output, IpImageLayout* layout, const IpProgress* progress) {
    return ConvertImageToRGB(context, data, dataLength, output, layout, progress);
}

// Tells about the most recent decode, and still answers after the last strip has released the
// buffers. A context that passes the CFA conversion by its first letter alone is refused here.
IpResult IpGetDataEndedEarly(IpContext* context, uint32_t* endedEarly) {
    if (IpResult check = CheckContext(context); check != IP_OK) return check;
    if (!endedEarly) return IP_BAD_ARGUMENT;
    *endedEarly = StateOf(context)->conversion.dataEndedEarly;
    return IP_OK;
}

IpResult IpConvertImageToCFA(IpContext* context, const void* data, void* output,
                             const IpImageLayout* layout, const IpProgress* progress) {
    return ConvertImageToCFA(context, data, kUnknownLength, output, layout, progress);
}

IpResult IpConvertImageToCFAEx(IpContext* context, const void* data, size_t dataLength,
                               void* output, const IpImageLayout* layout,
                               const IpProgress* progress) {
    return ConvertImageToCFA(context, data, dataLength, output, layout, progress);
}
