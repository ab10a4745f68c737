// The Wemb camera side of its pictures: turns an RGB picture into the
// picture data the camera sends (three baseline-JPEG-style scans in the
// camera's layout, entropy-coded by libjpeg with the standard tables) and
// into its thumbnail data. Used by the camera simulator and by tests.
//
// Colours are inverted through the camera's tone curve and colour matrix, so
// that decoding the data gives back the source picture up to compression.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "velmora/wemb_format.h"

namespace velmora {

// An RGB picture: `stride` bytes per row, top row first, red, green, blue.
struct WembRgbImage {
    int width = 0;
    int height = 0;
    size_t stride = 0;
    const uint8_t* pixels = nullptr;
};

// The camera's coded planes: Y 480 × 240 (0..255), Cb and Cr 160 × 120
// (signed), each row by row.
struct WembPlanes {
    std::vector<uint8_t> y;
    std::vector<int8_t> cb;
    std::vector<int8_t> cr;
};

// Planes whose decoding gives `picture` back (it must be 320 × 240): each
// output pixel pair becomes three luminance samples, colour differences are
// averaged over 2 × 2 pixels.
WembPlanes WembPlanesFromRgb(const WembRgbImage& picture);

// A baseline JPEG file (JFIF) of the planes: Y sampled 3 × 2 against the
// colour planes, three single-component scans Y, Cb, Cr, standard code
// tables, libjpeg's tables at `quality` (1..100). Colour planes are stored
// as unsigned samples (value + 128). Empty on failure, with *error set.
std::vector<uint8_t> WembCompressPlanes(const WembPlanes& planes, int quality, std::string* error);

// The camera's picture data for a JPEG file of that form: its quantisation
// tables and the stuffed data of its three scans under the camera's header.
// Empty on failure (not of that form), with *error set.
std::vector<uint8_t> WembWrapJpeg(const std::vector<uint8_t>& jpeg, std::string* error);

// Picture data for a 320 × 240 picture, at the highest quality from
// `quality` down that fits into the camera's kWembPictureDataLimit bytes.
// Empty on failure, with *error set.
std::vector<uint8_t> WembEncodePicture(const WembRgbImage& picture, int quality,
                                       std::string* error);

// Thumbnail data (kWembThumbnailDataSize bytes) for a picture of any size of
// at least 52 × 36, area-averaged down to 52 × 36.
std::vector<uint8_t> WembEncodeThumbnail(const WembRgbImage& picture);

}  // namespace velmora
