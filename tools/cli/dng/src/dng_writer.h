// DNG files (version 1.4) of the Tarq and Zolk cameras' sensor mosaic,
// written with libtiff: the raw picture uncompressed in strips with the
// camera's linearisation and colour, the camera's thumbnail as the preview.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "dng_colour.h"
#include "raw_picture.h"

namespace velmora::dng {

// The file's bytes, or why libtiff could not make them. With the camera's
// thumbnail, IFD0 holds it as the preview and the raw picture is its SubIFD;
// without one the raw picture is IFD0 itself.
std::variant<std::vector<uint8_t>, std::string> WriteDng(const RawPicture& picture,
                                                         const DngColour& colour);

// The DNG file of a native picture file, its colour derived for the image
// library's default display; `orientation` (TIFF values) replaces the one
// the file records.
std::variant<std::vector<uint8_t>, std::string> DngFromNativeFile(
    std::span<const uint8_t> file, std::optional<uint16_t> orientation = std::nullopt);

// The name a raw editor knows the camera by: the model, led by the maker's
// first word when it does not start with it ("Halvex Zolk").
std::string UniqueCameraModel(const RawPicture& picture);

}  // namespace velmora::dng
