// PNG form of a decoded picture (libpng): colour pictures become 8-bit RGB,
// grey ones 8-bit grey, rows top-down; an EXIF block (its TIFF structure)
// goes into an eXIf chunk.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "decoded_picture.h"

namespace velmora::cli {

std::optional<std::vector<uint8_t>> EncodePng(const DecodedPicture& picture,
                                              std::span<const uint8_t> exif = {});

}  // namespace velmora::cli
