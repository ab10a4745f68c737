// PNG form of a picture block (libpng): colour blocks become 8-bit RGB,
// grey blocks 8-bit grey, rows top-down without the row padding; an EXIF
// block (its TIFF structure) goes into an eXIf chunk.
#ifndef VELMORA_CLI_PNG_ENCODER_H
#define VELMORA_CLI_PNG_ENCODER_H

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "velmora/picture_block.h"

namespace velmora::cli {

std::optional<std::vector<uint8_t>> EncodePng(const PictureBlockView& picture,
                                              std::span<const uint8_t> exif = {});

}  // namespace velmora::cli

#endif
