#include "velmora/wemb_encoder.h"

#include <algorithm>

namespace velmora {
namespace {

// More than libjpeg writes around the scans (JFIF, tables, frame).
constexpr size_t kJpegHeadersLimit = 2048;

}  // namespace

std::vector<uint8_t> WembEncodePicture(const WembRgbImage& picture, int quality,
                                       std::string* error) {
    if (picture.width != kWembPictureWidth || picture.height != kWembPictureHeight ||
        picture.pixels == nullptr) {
        *error = "the picture must be 320 x 240";
        return {};
    }
    const WembPlanes planes = WembPlanesFromRgb(picture);
    for (int q = std::min(quality, 100); q >= 1; q -= q > 20 ? 5 : 1) {
        const std::vector<uint8_t> jpeg = WembCompressPlanes(planes, q, error);
        if (jpeg.empty()) return {};
        // A file that is too long already cannot fit, whether or not its
        // scans fit the 16-bit segment lengths.
        if (jpeg.size() > kWembPictureDataLimit + kJpegHeadersLimit) continue;
        std::vector<uint8_t> data = WembWrapJpeg(jpeg, error);
        if (data.empty()) return {};
        if (data.size() <= kWembPictureDataLimit) return data;
    }
    *error = "the picture does not fit into the camera's picture data";
    return {};
}

}  // namespace velmora
