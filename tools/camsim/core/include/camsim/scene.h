// Picture content of the simulated cameras: built-in procedural scenes and
// pictures read from PPM or PNG files, scaled and cropped to a camera's size.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::camsim {

// 8-bit RGB, rows top to bottom, no padding.
struct RgbImage {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgb;

    const uint8_t* Pixel(int x, int y) const {
        return &rgb[(static_cast<size_t>(y) * width + x) * 3];
    }
    uint8_t* Pixel(int x, int y) { return &rgb[(static_cast<size_t>(y) * width + x) * 3]; }
};

enum class Scene { ColourChart, Gradient, ZonePlate, Photo };

// "chart", "gradient", "zoneplate", "photo".
std::optional<Scene> SceneByName(std::string_view name);
const char* SceneName(Scene scene);
constexpr int kSceneCount = 4;

RgbImage RenderScene(Scene scene, int width, int height);

// Scales `source` to cover width × height and crops the middle.
RgbImage ScaleToCover(const RgbImage& source, int width, int height);

// Box-filters `source` down (or up) to exactly width × height.
RgbImage Resample(const RgbImage& source, int width, int height);

}  // namespace velmora::camsim
