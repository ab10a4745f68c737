/*
 * Copies tightly packed pixel rows into a new block of header plus padded rows, reversing their
 * order when they arrive top-down.
 */
#include "picture_block_builder.h"

#include <cstring>

#include "velmora/picture_block.h"

namespace velmora::cli {

std::vector<uint8_t> BuildPictureBlock(std::span<const uint8_t> pixels, uint32_t width,
                                       uint32_t height, uint32_t bytesPerPixel, RowOrder order) {
    if (bytesPerPixel != 1 && bytesPerPixel != 3) return {};
    const uint16_t bits = static_cast<uint16_t>(bytesPerPixel * 8);
    const uint32_t imageSize = PictureImageSize(width, height, bits);
    const size_t rowBytes = static_cast<size_t>(width) * bytesPerPixel;
    // Dividing by rowBytes, not multiplying by height, keeps this length check free of overflow.
    if (imageSize == 0 || pixels.size() / rowBytes < height) return {};
    const size_t stride = imageSize / height;
    std::vector<uint8_t> block(kPictureHeaderSize + imageSize, 0);
    InitPictureHeader(block.data(), width, height, bits);
    for (uint32_t row = 0; row < height; ++row) {
        // Stored rows run bottom-up: with height 3, top-down row 0 goes to target 2.
        uint32_t target = order == RowOrder::kBottomUp ? row : height - 1 - row;
        std::memcpy(block.data() + kPictureHeaderSize + target * stride,
                    pixels.data() + row * rowBytes, rowBytes);
    }
    return block;
}

}  // namespace velmora::cli
