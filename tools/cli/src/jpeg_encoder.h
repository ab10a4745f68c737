// JPEG form of a decoded picture (libjpeg-turbo): colour pictures as YCbCr,
// grey ones as one channel, at a quality of 1..100; an EXIF block (its
// TIFF structure) goes into an APP1 segment after the start of the file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "decoded_picture.h"

namespace velmora::cli {

inline constexpr int kDefaultJpegQuality = 92;

std::optional<std::vector<uint8_t>> EncodeJpeg(const DecodedPicture& picture, int quality,
                                               std::span<const uint8_t> exif = {});

}  // namespace velmora::cli
