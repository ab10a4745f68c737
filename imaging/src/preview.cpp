// Previews: one half-size grey plane in the difference-plane code, three
// quantisers per row pair of which the second applies. Each call has its own
// plane and line buffer.
#include <cstring>
#include <memory>

#include "ipm_state.h"
#include "picture_decoder.h"
#include "plane_decoder.h"

namespace tarqip {

namespace {

// 2 x 387 = 774, so a picture that passes the width check has at most 387 samples in a half-size
// row, which is what a LineBuffer holds.
constexpr int kMaxPreviewFullWidth = 2 * kMaxPlaneSamples;

// Row pairs of the plane, each after three quantisers of which the second applies.
template <typename RowOf>
void DecodePlane(BitReader& in, const CodeTables& codes, LineBuffer& line, int n, int rows,
                 RowOf planeRow) {
    // Matches ResetLineBuffer, whose entries are 128 x 16. A first quantiser of 8 rescales them to
    // 128 x 8 = 1024.
    int quantiser = 16;
    const SampleRowWriter samples = SampleRowWriterFor(velmora::CpuLevelInForce());
    for (int k = 0; k < rows / 2; ++k) {
        // Read only to move past its code; without this and the third read the block codes would
        // start at the wrong bit.
        ReadSymbol(in, codes.quantiser);
        // The mask keeps the quantiser within 0..63, whatever symbol the table holds.
        const int q = ReadSymbol(in, codes.quantiser) & 63;
        ReadSymbol(in, codes.quantiser);
        // Must come before the rows are decoded: the predictors read this buffer, which is still
        // scaled by the previous pair's quantiser.
        RescaleLineBuffer(line, n, quantiser, q);
        quantiser = q;
        DecodeRowPair(in, codes, samples, Predictor::kDifference, q, line, planeRow(2 * k),
                      planeRow(2 * k + 1), n);
    }
}

IpResult ConvertPreview(IpContext* context, const void* data, size_t length, void* output,
                        const IpImageLayout* layout) {
    if (IpResult check = CheckContext(context); check != IP_OK) return check;
    if (!data || !output || !layout) return IP_BAD_ARGUMENT;
    IpImageLayout l;
    // Copying the bytes puts no alignment demand on the caller's pointer.
    std::memcpy(&l, layout, sizeof l);
    // The crop must be exactly half the full size, such as 384 x 256 for 768 x 512.
    if (l.cropWidth * 2 != l.fullWidth || l.cropHeight * 2 != l.fullHeight ||
        l.fullWidth > kMaxPreviewFullWidth || l.orientation > 3)
        return IP_BAD_ARGUMENT;
    const int n = l.cropWidth, rows = l.cropHeight;
    const CodeTables& codes = *StateOf(context)->codes;

    // The extra byte per row sits before sample 0, giving DecodeRowPair its writable index -1.
    std::unique_ptr<uint8_t, void (*)(void*)> plane(
        static_cast<uint8_t*>(AllocateZeroed(static_cast<size_t>(rows + 1) * (n + 1))), Release);
    if (!plane) return IP_NO_MEMORY;
    auto planeRow = [&](int y) { return plane.get() + static_cast<size_t>(y) * (n + 1) + 1; };
    LineBuffer line;

    ResetLineBuffer(line, n);
    BitReader in = StreamReader(static_cast<const uint8_t*>(data), length);
    DecodePlane(in, codes, line, n, rows, planeRow);

    const int bytesPerPixel = l.outputFormat == 0 ? 1 : 3;
    const bool turned = l.orientation == 1 || l.orientation == 3;
    Placement placement = OrientedPlacement(
        static_cast<uint8_t*>(output), static_cast<int>(l.orientation), n, rows, turned ? rows : n);
    for (int y = 0; y < rows; ++y) {
        const uint8_t* samples = planeRow(y);
        for (int x = 0; x < n; ++x) {
            // Placement counts in pixels, so the offset is scaled afterwards: pixel 10 at three
            // bytes each starts at byte 30.
            const ptrdiff_t pixel = (placement.origin - static_cast<uint8_t*>(output)) +
                                    y * placement.lineStep + x * placement.pixelStep;
            uint8_t* out = static_cast<uint8_t*>(output) + pixel * bytesPerPixel;
            for (int b = 0; b < bytesPerPixel; ++b) out[b] = samples[x];
        }
    }
    return IP_OK;
}

}  // namespace

}  // namespace tarqip

IpResult IpConvertPreviewToRGB(IpContext* context, const void* data, void* output,
                               const IpImageLayout* layout) {
    return tarqip::ConvertPreview(context, data, tarqip::kUnknownLength, output, layout);
}

IpResult IpConvertPreviewToRGBEx(IpContext* context, const void* data, size_t dataLength,
                                 void* output, const IpImageLayout* layout) {
    return tarqip::ConvertPreview(context, data, dataLength, output, layout);
}
