// The EXIF block of a picture's metadata (libexif): the TIFF structure that
// a PNG file carries as its eXIf chunk and a JPEG file after "Exif\0\0" in
// its APP1 segment. DateTimeOriginal in the EXIF directory, Make, Model and
// Software in the first one, each only where the record has it.
#pragma once

#include <cstdint>
#include <vector>

#include "picture_metadata.h"

namespace velmora::cli {

// Empty when libexif cannot build the block.
std::vector<uint8_t> BuildExifBlock(const PictureMetadata& metadata);

}  // namespace velmora::cli
