// A Tarq or Zolk picture as its sensor recorded it, read from its native
// picture file: the whole mosaic, the area the camera's pictures show, and
// what a raw file says about where and when the picture was taken.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "native_file.h"
#include "tarqip.h"

namespace velmora::dng {

inline constexpr uint32_t kSensorWidth = 768;
inline constexpr uint32_t kSensorHeight = 512;

// The visible area inside the sensor, in sensor pixels.
struct SensorArea {
    uint32_t left = 0, top = 0, width = 0, height = 0;
};

struct RawPicture {
    NativeFamily family = NativeFamily::Tarq;
    // kSensorWidth x kSensorHeight samples, picture line 0 first; even lines
    // green, red, ..., odd lines blue, green, ...
    std::vector<uint8_t> mosaic;
    SensorArea visible;
    uint16_t orientation = 1;  // TIFF Orientation: 1, 3, 6 or 8
    IpCameraColorMatrix matrix{};
    std::string make, model;
    std::optional<std::string> taken;  // "YYYY:MM:DD hh:mm:ss", month 01..12
    // 96 x 64, rows top to bottom, red, green, blue; absent when the file's
    // thumbnail does not lie whole inside it.
    std::optional<std::array<uint8_t, kNativeThumbnailSize>> thumbnail;
};

// The picture of a native file, or why it cannot be had.
std::variant<RawPicture, std::string> ReadRawPicture(std::span<const uint8_t> file);

// The visible area the image library decodes for a crop of width x height:
// columns from a whole plane sample, lines from the first group of four at
// or after the centred start, cut at the sensor's last line.
SensorArea VisibleArea(uint32_t width, uint32_t height);

// A DateTime text of a native file as the standard form (month 01..12): a
// Zolk file counts months from 00. Nothing when the text is not a time.
std::optional<std::string> CaptureTime(std::string_view text, NativeFamily family);

}  // namespace velmora::dng
