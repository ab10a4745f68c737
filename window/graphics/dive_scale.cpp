/*
 * Turns the memory of a DIVE buffer into opaque 32-bit pels and resizes such images by averaging.
 * Reading brings both row orders and the three accepted formats to one layout, bottom row first
 * with blue in the low byte, so scaling has a single case to handle. Scaling works out the source
 * spans of each axis once and then sums pels row by row. The functions keep no state between calls
 * and work on their arguments alone.
 */
#include "dive_scale.h"

#include <algorithm>

namespace velmora::win::graphics {
namespace {

// For each target position, the source span [first, last) it covers; at
// least one pel, so that enlarging repeats pels.
std::vector<std::pair<LONG, LONG>> Spans(LONG source, LONG target) {
    std::vector<std::pair<LONG, LONG>> spans(static_cast<size_t>(target));
    for (LONG i = 0; i < target; ++i) {
        // The 64-bit product can't overflow for large images. Each span ends where the next
        // begins, so a reduction counts every source pel once: 5 pels to 2 gives [0,2) and [2,5).
        LONG first = static_cast<LONG>(int64_t{i} * source / target);
        LONG last = static_cast<LONG>(int64_t{i + 1} * source / target);
        // `first` stays below `source`, so the widened span does too: 2 pels to 4 gives [0,1),
        // [0,1), [1,2), [1,2).
        spans[i] = {first, std::max(last, first + 1)};
    }
    return spans;
}

}  // namespace

ULONG BytesPerPel(FOURCC format) {
    switch (format) {
        case FOURCC_GREY:
            return 1;
        case FOURCC_BGR3:
            return 3;
        case FOURCC_BGR4:
            return 4;
        default:
            return 0;
    }
}

Pixels ReadDiveImage(const DiveImage& source, ULONG x, ULONG y, ULONG width, ULONG height,
                     bool inverted) {
    ULONG bytesPerPel = BytesPerPel(source.format);
    // The comparison comes first because the unsigned subtraction would wrap for an `x` beyond the
    // image. With 640 columns, x 600 and width 100 leave 40.
    width = x < source.width ? std::min(width, source.width - x) : 0;
    height = y < source.height ? std::min(height, source.height - y) : 0;
    Pixels image{static_cast<LONG>(width), static_cast<LONG>(height),
                 std::vector<uint32_t>(size_t{width} * height)};
    for (ULONG row = 0; row < height; ++row) {
        const BYTE* line = source.bytes + size_t{source.lineBytes} * (y + row);
        ULONG target = inverted ? row : height - 1 - row;
        uint32_t* out = image.argb.data() + size_t{target} * width;
        for (ULONG column = 0; column < width; ++column) {
            const BYTE* pel = line + size_t{bytesPerPel} * (x + column);
            // Grey repeats its byte in all three channels, 0x80 becoming 0x808080. A fourth byte
            // is ignored, as alpha is set opaque below.
            uint32_t rgb = bytesPerPel == 1 ? pel[0] * 0x010101u
                                            : pel[0] | (pel[1] << 8) | (uint32_t{pel[2]} << 16);
            out[column] = 0xFF000000u | rgb;
        }
    }
    return image;
}

Pixels Resample(const Pixels& source, LONG width, LONG height) {
    Pixels result{width, height, std::vector<uint32_t>(static_cast<size_t>(width) * height)};
    // An empty source has no pel to average, so the result keeps its size with all pels zero.
    if (source.width == 0 || source.height == 0) return result;
    auto columns = Spans(source.width, width);
    auto rows = Spans(source.height, height);
    // Rows first: sums of each target column span, per source row.
    std::vector<uint64_t> sums(static_cast<size_t>(width) * 3);
    for (LONG y = 0; y < height; ++y) {
        auto [firstRow, lastRow] = rows[y];
        std::fill(sums.begin(), sums.end(), 0);
        for (LONG sy = firstRow; sy < lastRow; ++sy) {
            const uint32_t* line = source.argb.data() + static_cast<size_t>(sy) * source.width;
            for (LONG x = 0; x < width; ++x) {
                for (LONG sx = columns[x].first; sx < columns[x].second; ++sx) {
                    uint32_t pel = line[sx];
                    sums[3 * x] += pel & 0xFF;
                    sums[3 * x + 1] += (pel >> 8) & 0xFF;
                    sums[3 * x + 2] += (pel >> 16) & 0xFF;
                }
            }
        }
        uint32_t* out = result.argb.data() + static_cast<size_t>(y) * width;
        for (LONG x = 0; x < width; ++x) {
            // Never zero, as each span holds at least one pel. Adding half of it rounds to
            // nearest: four pels summing to 10 give (10 + 2) / 4 = 3.
            uint64_t count = uint64_t(columns[x].second - columns[x].first) * (lastRow - firstRow);
            auto mean = [&](int channel) {
                return static_cast<uint32_t>((sums[3 * x + channel] + count / 2) / count);
            };
            out[x] = 0xFF000000u | mean(0) | (mean(1) << 8) | (mean(2) << 16);
        }
    }
    return result;
}

}  // namespace velmora::win::graphics
