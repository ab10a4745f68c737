// The file thumbnail (96 x 64, 3 bytes a pixel) and its output forms.
#include <algorithm>
#include <array>

#include "native_file.h"
#include "native_tags.h"
#include "tiff_directory.h"

namespace {

constexpr size_t kWidth = kNativeThumbnailWidth;
constexpr size_t kHeight = kNativeThumbnailHeight;
constexpr size_t kRowBytes = kWidth * 3;

struct SourcePixel {
    size_t row;
    size_t column;
};

// The source pixel shown at output row y, column x. Quarter turns go the
// way the image library turns pictures and camera thumbnails, so that a
// rotation looks the same on the thumbnail as on the picture.
SourcePixel SourceOf(uint32_t rotation, size_t y, size_t x) {
    // With rotation 1, output (0, 0) reads row 0, column 95, so the top right corner moves to the
    // top left: a counterclockwise quarter turn. Rotation 3 reads row 63, column 0 there and turns
    // clockwise.
    switch (rotation) {
        case 1:
            return {x, kWidth - 1 - y};
        case 2:
            return {kHeight - 1 - y, kWidth - 1 - x};
        case 3:
            return {kHeight - 1 - x, y};
        default:
            return {y, x};
    }
}

}  // namespace

// Reverses the row order in place and exchanges the first and third byte of each pixel. Applying
// it twice restores the input.
void NativeFlipThumbnail(std::span<uint8_t, kNativeThumbnailSize> thumbnail) {
    // With 64 rows the pairs run from 0 and 63 to 31 and 32, so every row is moved once.
    for (size_t top = 0, bottom = kHeight - 1; top < bottom; ++top, --bottom)
        std::swap_ranges(&thumbnail[top * kRowBytes], &thumbnail[(top + 1) * kRowBytes],
                         &thumbnail[bottom * kRowBytes]);
    for (size_t pixel = 0; pixel < kWidth * kHeight; ++pixel)
        std::swap(thumbnail[3 * pixel], thumbnail[3 * pixel + 2]);
}

int NativeConvertThumbnail(bool colour, uint32_t rotation,
                           std::span<const uint8_t, kNativeThumbnailSize> source,
                           std::span<uint8_t> destination) {
    const size_t bytesPerPixel = colour ? 3 : 1;
    // A quarter turn swaps width and height but not the pixel count, so one check covers all
    // rotations: 18432 bytes in colour, 6144 in grey.
    if (destination.size() < kWidth * kHeight * bytesPerPixel) return KX_ERR_PARAMETER;
    // This must come before the quarter-turn test, so that the output shape and SourceOf agree on
    // the same code.
    if (rotation > 3) rotation = 0;
    const bool quarterTurn = rotation == 1 || rotation == 3;
    const size_t outWidth = quarterTurn ? kHeight : kWidth;
    const size_t outHeight = quarterTurn ? kWidth : kHeight;
    uint8_t* out = destination.data();
    for (size_t y = 0; y < outHeight; ++y) {
        for (size_t x = 0; x < outWidth; ++x) {
            SourcePixel s = SourceOf(rotation, y, x);
            const uint8_t* pixel = &source[s.row * kRowBytes + s.column * 3];
            if (colour)
                out = std::copy_n(pixel, 3, out);
            else
                *out++ = pixel[1];
        }
    }
    return 0;
}

int NativeTarqFileThumbnail(std::span<const uint8_t> file, bool colour, uint32_t rotation,
                            std::span<uint8_t> destination) {
    uint32_t offset = 0;
    if (int rc = NativeFindIfd0Tag(file, native::kTagStripOffsets, &offset); rc != 0) return rc;
    std::span<const uint8_t> stored;
    if (offset == 0 || !native::BytesAt(file, offset, kNativeThumbnailSize, &stored))
        return KX_ERR_PARAMETER;
    // The flip works in place and the file is read-only, so it is done on a copy.
    std::array<uint8_t, kNativeThumbnailSize> copy;
    std::copy(stored.begin(), stored.end(), copy.begin());
    NativeFlipThumbnail(copy);
    return NativeConvertThumbnail(colour, rotation, copy, destination);
}
