// An independent minimal rendering of a DNG file, as a raw editor does it at
// its plainest: libtiff reads the mosaic and the tags, the samples go
// through the LinearizationTable and the black and white levels, a bilinear
// demosaic fills in the colours, and ColorMatrix1, AsShotNeutral (Bradford
// adaptation to D65) and BaselineExposure take them to sRGB. Plus CIELAB
// and CIEDE2000 to compare the result with other pictures.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace velmora::dng::test {

// sRGB values 0..255 (not rounded), rows top to bottom.
struct RgbPicture {
    uint32_t width = 0, height = 0;
    std::vector<std::array<double, 3>> pixels;
    uint16_t orientation = 1;  // of a rendered DNG: IFD0's, not applied
    const std::array<double, 3>& At(uint32_t x, uint32_t y) const {
        return pixels[size_t{y} * width + x];
    }
};

struct RenderChoices {
    bool baselineExposure = true;
};

// The default crop of the file's raw image; nothing (and *error) when a tag
// the rendering needs is missing.
std::optional<RgbPicture> RenderDng(const std::string& path, std::string* error,
                                    RenderChoices choices = {});

// Where the pixel (x, y) of a picture of width x height shows when the
// picture is displayed as its TIFF orientation says.
std::array<uint32_t, 2> Displayed(uint16_t orientation, uint32_t width, uint32_t height, uint32_t x,
                                  uint32_t y);

// A 24-bit BMP file (either row order).
std::optional<RgbPicture> ReadBmp(const std::string& path);

// The mean colour of the square of side 2 * radius + 1 around (x, y).
std::array<double, 3> MeanAround(const RgbPicture& picture, uint32_t x, uint32_t y,
                                 uint32_t radius);

// CIELAB (D65) of an sRGB colour.
std::array<double, 3> SrgbToLab(const std::array<double, 3>& rgb);

double DeltaE2000(const std::array<double, 3>& lab1, const std::array<double, 3>& lab2);

}  // namespace velmora::dng::test
