// What a file writer may record about a picture besides its pixels: the
// capture time (the camera's clock, local time, month 1..12) and the
// camera's names as its native files carry them. Every picture writer
// (BMP, PNG, JPEG, and any later one) takes this record.
#pragma once

#include <ctime>
#include <optional>
#include <string>

#include "camera_source.h"

namespace velmora::cli {

struct PictureMetadata {
    std::optional<CameraTime> captureTime;
    std::string make;   // empty when the camera names no maker
    std::string model;  // "Zolk", "Halvex Lumeo Tarq Zoom Camera", ...
    std::string software = "velmora-cli";
};

// The record for a picture of a camera of this model ("Tarq", "Zolk",
// "Wemb", as CameraStatus names it).
PictureMetadata MetadataFor(const std::string& cameraModel, const PictureSummary& picture);

// The capture time as a point in time, read as local time (the camera's
// clock knows no time zone); nothing for a time the C library cannot place.
std::optional<std::time_t> CaptureInstant(const CameraTime& time);

}  // namespace velmora::cli
