#include "picture_metadata.h"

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
        metadata.model = cameraModel;
    }
    return metadata;
}

std::optional<std::time_t> CaptureInstant(const CameraTime& time) {
    std::tm tm{};
    tm.tm_year = time.year - 1900;
    tm.tm_mon = time.month - 1;
    tm.tm_mday = time.day;
    tm.tm_hour = time.hour;
    tm.tm_min = time.minute;
    tm.tm_sec = time.second;
    tm.tm_isdst = -1;
    std::time_t instant = std::mktime(&tm);
    if (instant == static_cast<std::time_t>(-1)) return std::nullopt;
    return instant;
}

}  // namespace velmora::cli
