// What a Tarq camera sends for a picture it took: the compressed sensor
// mosaic, the half-size preview and the 4-bit thumbnail, made from an RGB
// picture so that the image library turns them back into that picture.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "tarqip.h"

namespace velmora {

// A rendered picture: top row first, three bytes per pixel (red, green, blue).
struct RgbPicture {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> pixels;
};

// Bytes a camera would send, or why they could not be made.
struct TarqEncoded {
    std::vector<uint8_t> bytes;
    std::string error;  // empty on success
    bool ok() const { return error.empty(); }
};

// The camera's compression table for quality code 0 (finest), 1 or 2
// (coarsest), as its compression-table reply carries them.
IpCompressionTable TarqCameraCompressionTable(int qualityCode);
// The colour matrix the camera reports (and the encoder undoes).
IpCameraColorMatrix TarqCameraColorMatrix();

// Sensor data of a picture of the full size (both sides multiples of 4,
// width at most 772), coded with `table` at quality code 0..2. The stream
// decodes through IpConvertImageToRGB with the same table, `matrix` as the
// camera colour matrix and the default display characteristics.
TarqEncoded TarqEncodePicture(const RgbPicture& picture, const IpCompressionTable& table,
                              const IpCameraColorMatrix& matrix, int qualityCode);

// The half-size grey preview of a picture of the full size (both sides
// multiples of 4), for IpConvertPreviewToRGB with `table`. The stream is
// padded with zero bytes to `paddedSize` when it is shorter (the Tarq
// camera's raw preview is 34816 bytes); it is coarsened until it fits.
TarqEncoded TarqEncodePreview(const RgbPicture& picture, const IpCompressionTable& table,
                              size_t paddedSize);

// The 4-bit thumbnail of `width` x `height` (width a multiple of 4, height
// even; the Tarq camera uses 96 x 64): width x height / 2 bytes for
// IpConvertThumbnailToRGB. The picture is scaled to that size.
TarqEncoded TarqPackThumbnail(const RgbPicture& picture, int width, int height);

}  // namespace velmora
