// Builds picture blocks (78-byte BMP header + bottom-up padded rows) from the
// pixel rows that decoders deliver.
#ifndef VELMORA_CLI_PICTURE_BLOCK_BUILDER_H
#define VELMORA_CLI_PICTURE_BLOCK_BUILDER_H

#include <cstdint>
#include <span>
#include <vector>

namespace velmora::cli {

enum class RowOrder { kBottomUp, kTopDown };

// `pixels` holds `height` rows of exactly `width` pixels of `bytesPerPixel`
// (1 grey, 3 blue-green-red). Empty when the data is too short.
std::vector<uint8_t> BuildPictureBlock(std::span<const uint8_t> pixels, uint32_t width,
                                       uint32_t height, uint32_t bytesPerPixel, RowOrder order);

}  // namespace velmora::cli

#endif
