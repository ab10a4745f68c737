/*
 * Fills the record that picture writers take from a camera model and a list entry, and converts a
 * capture time to a time_t.
 */
#include "picture_metadata.h"

#include "camera_time.h"

namespace velmora::cli {

PictureMetadata MetadataFor(const std::string& cameraModel, const PictureSummary& picture) {
    PictureMetadata metadata;
    metadata.captureTime = picture.taken;
    // The names the SDK writes into each camera's native files.
    if (cameraModel == "Tarq") {
        metadata.make = "Halvex Company";
        metadata.model = "Halvex Lumeo Tarq Zoom Camera";
    } else if (cameraModel == "Zolk") {
        metadata.make = "Halvex Company";
        metadata.model = "Zolk";
    } else {
        // Any other model name is passed through, with the maker left empty.
        metadata.model = cameraModel;
    }
    return metadata;
}

std::optional<std::time_t> CaptureInstant(const CameraTime& time) {
    std::tm tm = LocalTimeFields(time);
    std::time_t instant = std::mktime(&tm);
    // mktime signals failure with -1, so the second just before the epoch counts as unplaceable
    // too.
    if (instant == static_cast<std::time_t>(-1)) return std::nullopt;
    return instant;
}

}  // namespace velmora::cli
