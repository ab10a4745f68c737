/*
 * Adapts the library's picture and thumbnail encoders to the camera's interface: each method wraps
 * the image in a view, encodes it, and turns an unusable result into nullopt.
 */
#include "camsim/wemb_encoder_pipeline.h"

#include "velmora/wemb_encoder.h"

namespace velmora::camsim {
namespace {

constexpr int kPictureQuality = 90;

WembRgbImage View(const RgbImage& image) {
    // Rows are packed, three bytes a pixel without padding. The view points into `image`, which
    // must outlive it.
    return WembRgbImage{image.width, image.height, static_cast<size_t>(image.width) * 3,
                        image.rgb.data()};
}

}  // namespace

std::optional<std::vector<uint8_t>> WembEncoderPipeline::PictureData(const RgbImage& picture,
                                                                     std::string* error) const {
    std::vector<uint8_t> data = WembEncodePicture(View(picture), kPictureQuality, error);
    if (data.empty()) return std::nullopt;
    return data;
}

std::optional<std::vector<uint8_t>> WembEncoderPipeline::ThumbnailData(const RgbImage& picture,
                                                                       std::string* error) const {
    std::vector<uint8_t> data = WembEncodeThumbnail(View(picture));
    // This encoder takes no error string, so the message is set here.
    if (data.size() != kWembThumbnailDataSize) {
        *error = "thumbnail encoder gave no thumbnail";
        return std::nullopt;
    }
    return data;
}

}  // namespace velmora::camsim
