/*
 * Draws the built-in test scenes and fits pictures to a requested size. RenderScene picks a
 * painter, which starts from a Blank image and computes each pixel from its position alone, so the
 * same size gives the same picture. ScaleToCover cuts the middle of a source to the target's
 * aspect and passes it to Resample, which averages source pixels. SceneByName and SceneName
 * convert between scenes and their option names.
 */
#include "camsim/scene.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace velmora::camsim {
namespace {

// Rounds first and then limits, so values outside 0..255 saturate instead of wrapping in the cast.
uint8_t Clamp8(double v) {
    return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L));
}

// A black image whose buffer is exactly width * height * 3 bytes, the size that Pixel's arithmetic
// relies on.
RgbImage Blank(int width, int height) {
    RgbImage image;
    image.width = width;
    image.height = height;
    image.rgb.assign(static_cast<size_t>(width) * height * 3, 0);
    return image;
}

void Put(RgbImage& image, int x, int y, double r, double g, double b) {
    uint8_t* p = image.Pixel(x, y);
    p[0] = Clamp8(r);
    p[1] = Clamp8(g);
    p[2] = Clamp8(b);
}

// Four rows of six patches: eighteen colours over six grey steps from white to black.
RgbImage ColourChart(int width, int height) {
    static constexpr uint8_t kPatches[24][3] = {
        {115, 82, 68},   {194, 150, 130}, {98, 122, 157}, {87, 108, 67},   {133, 128, 177},
        {103, 189, 170}, {214, 126, 44},  {80, 91, 166},  {193, 90, 99},   {94, 60, 108},
        {157, 188, 64},  {224, 163, 46},  {56, 61, 150},  {70, 148, 73},   {175, 54, 60},
        {231, 199, 31},  {187, 86, 149},  {8, 133, 161},  {243, 243, 242}, {200, 200, 200},
        {160, 160, 160}, {122, 122, 121}, {85, 85, 85},   {52, 52, 52},
    };
    RgbImage image = Blank(width, height);
    // One 64th of the width, 10 pixels at 640, but at least 2 so that small pictures still show
    // the grid.
    const int border = std::max(2, width / 64);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const int col = std::min(5, x * 6 / width);
            const int row = std::min(3, y * 4 / height);
            const int inX = x - col * width / 6;
            const int inY = y - row * height / 4;
            // Only the left and top sides of a patch are framed; its right and lower neighbours
            // draw the other two lines.
            const bool edge = inX < border || inY < border;
            const uint8_t* c = kPatches[row * 6 + col];
            if (edge) {
                Put(image, x, y, 30, 30, 30);
            } else {
                Put(image, x, y, c[0], c[1], c[2]);
            }
        }
    }
    return image;
}

// Red across, green down, blue against both: every pixel a different colour.
RgbImage Gradient(int width, int height) {
    RgbImage image = Blank(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Dividing by width - 1 makes the last column reach exactly 1; the max avoids a
            // division by zero in a one-pixel picture.
            const double u = static_cast<double>(x) / std::max(1, width - 1);
            const double v = static_cast<double>(y) / std::max(1, height - 1);
            Put(image, x, y, 255 * u, 255 * v, 255 * (1 - (u + v) / 2));
        }
    }
    return image;
}

// Circular zone plate: spatial frequency rising from the centre to the
// sensor's Nyquist limit at the corners.
RgbImage ZonePlate(int width, int height) {
    RgbImage image = Blank(width, height);
    const double cx = width / 2.0;
    const double cy = height / 2.0;
    const double rMax2 = cx * cx + cy * cy;
    // The phase k * r² changes by 2 * k * r per pixel, and the limit is pi per pixel. At 640 x 480
    // the corner radius is 400, so k = pi / 800 and 2 * k * 400 = pi.
    const double k = std::numbers::pi / 2.0 / std::sqrt(rMax2);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double dx = x - cx;
            const double dy = y - cy;
            const double v = 127.5 + 127.5 * std::cos(k * (dx * dx + dy * dy));
            Put(image, x, y, v, v, v);
        }
    }
    return image;
}

// Eases from 0 at edge0 to 1 at edge1, flat at both ends. The edges must differ, since their
// distance divides.
double Smooth(double edge0, double edge1, double v) {
    const double t = std::clamp((v - edge0) / (edge1 - edge0), 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

// A small deterministic landscape: sky, sun, hills, a house, a textured
// meadow; smooth areas and hard edges as in a real photograph.
RgbImage Photo(int width, int height) {
    RgbImage image = Blank(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const double u = static_cast<double>(x) / width;
            const double v = static_cast<double>(y) / height;
            double r = 90 + 80 * v;
            double g = 140 + 70 * v;
            double b = 230 - 20 * v;
            // The vertical distance is scaled by height / width so that both axes are in picture
            // widths and the sun is round at any aspect.
            const double sun = std::hypot(u - 0.78, (v - 0.18) * height / width);
            // 1 inside radius 0.04, 0 beyond 0.07, with a soft rim between: radius 0.055 gives
            // 0.5.
            const double glow = 1.0 - Smooth(0.04, 0.07, sun);
            r += (255 - r) * glow;
            g += (240 - g) * glow;
            b += (170 - b) * glow;
            // The two waves keep the skyline between 0.43 and 0.67, so 1.0 - hill below is never
            // zero.
            const double hill = 0.55 + 0.08 * std::sin(u * 7.0) + 0.04 * std::sin(u * 17.0 + 1.0);
            if (v > hill) {
                // Uses pixel positions, not u and v, so the grain stays equally fine at every
                // picture size.
                const double texture = 10 * std::sin(x * 0.9) * std::sin(y * 1.3);
                const double depth = (v - hill) / (1.0 - hill);
                r = 60 + 50 * depth + texture;
                g = 120 + 40 * depth + texture;
                b = 40 + 20 * depth;
            }
            const bool wall = u > 0.18 && u < 0.42 && v > 0.45 && v < 0.8;
            // The gable peaks at u = 0.3, v = 0.3 and falls by 1.25 to each side. It reaches the
            // eaves at v = 0.45 after 0.15 / 1.25 = 0.12, at u = 0.18 and 0.42, the edges of the
            // wall.
            const double roofTop = 0.3 + std::abs(u - 0.3) * 1.25;
            const bool roof = u > 0.15 && u < 0.45 && v > roofTop && v <= 0.45;
            const bool window =
                wall && ((u > 0.22 && u < 0.28) || (u > 0.33 && u < 0.39)) && v > 0.52 && v < 0.62;
            const bool door = wall && u > 0.28 && u < 0.33 && v > 0.62;
            if (roof) {
                r = 150, g = 50, b = 40;
            }
            // Later layers overwrite earlier ones: the window and the door lie inside the wall and
            // must be painted after it.
            if (wall) {
                r = 225, g = 210, b = 180;
            }
            if (window) {
                r = 60, g = 90, b = 130;
            }
            if (door) {
                r = 100, g = 60, b = 30;
            }
            Put(image, x, y, r, g, b);
        }
    }
    return image;
}

}  // namespace

std::optional<Scene> SceneByName(std::string_view name) {
    // Relies on the scenes being numbered from 0 without gaps. A new scene needs its enumerator, a
    // higher kSceneCount, a name and a case in RenderScene.
    for (int i = 0; i < kSceneCount; ++i) {
        const Scene scene = static_cast<Scene>(i);
        if (name == SceneName(scene)) return scene;
    }
    return std::nullopt;
}

const char* SceneName(Scene scene) {
    switch (scene) {
        case Scene::ColourChart:
            return "chart";
        case Scene::Gradient:
            return "gradient";
        case Scene::ZonePlate:
            return "zoneplate";
        case Scene::Photo:
            return "photo";
    }
    // Reached only by a value outside the enumeration; RenderScene falls back to the same scene.
    return "chart";
}

RgbImage RenderScene(Scene scene, int width, int height) {
    switch (scene) {
        case Scene::ColourChart:
            return ColourChart(width, height);
        case Scene::Gradient:
            return Gradient(width, height);
        case Scene::ZonePlate:
            return ZonePlate(width, height);
        case Scene::Photo:
            return Photo(width, height);
    }
    return ColourChart(width, height);
}

// Each output pixel is the mean of the source block that falls on it. Neighbouring blocks share
// their bounds, so shrinking skips nothing: 5 columns to 2 gives columns 0-1 and 2-4.
RgbImage Resample(const RgbImage& source, int width, int height) {
    RgbImage out = Blank(width, height);
    if (source.width <= 0 || source.height <= 0) return out;
    for (int y = 0; y < height; ++y) {
        const int y0 = y * source.height / height;
        // When enlarging, a block can come out empty; forcing one row repeats source pixels and
        // keeps `n` from being zero.
        const int y1 = std::max(y0 + 1, (y + 1) * source.height / height);
        for (int x = 0; x < width; ++x) {
            const int x0 = x * source.width / width;
            const int x1 = std::max(x0 + 1, (x + 1) * source.width / width);
            unsigned sum[3] = {0, 0, 0};
            for (int sy = y0; sy < y1; ++sy) {
                for (int sx = x0; sx < x1; ++sx) {
                    const uint8_t* p = source.Pixel(sx, sy);
                    for (int c = 0; c < 3; ++c) sum[c] += p[c];
                }
            }
            const unsigned n = static_cast<unsigned>((y1 - y0) * (x1 - x0));
            uint8_t* q = out.Pixel(x, y);
            // Adding n / 2 rounds to the nearest value instead of down.
            for (int c = 0; c < 3; ++c) q[c] = static_cast<uint8_t>((sum[c] + n / 2) / n);
        }
    }
    return out;
}

// The target sides must be positive, because both are used as divisors.
RgbImage ScaleToCover(const RgbImage& source, int width, int height) {
    if (source.width <= 0 || source.height <= 0) return Blank(width, height);
    // Crop the source to the target's aspect first, then resample.
    int cropW = source.width;
    // Tries the full width first and, if that needs more rows than there are, takes the full
    // height. A 1600 x 900 source for 640 x 480 would need 1200 rows, so it becomes 1200 x 900
    // with 200 columns cut from each side.
    int cropH = static_cast<int>(static_cast<int64_t>(source.width) * height / width);
    if (cropH > source.height) {
        cropH = source.height;
        cropW = static_cast<int>(static_cast<int64_t>(source.height) * width / height);
    }
    // Extreme aspects can round a side down to 0: a 10 x 10 source for 100 x 1 gives 10 * 1 / 100
    // = 0 rows.
    cropW = std::max(1, cropW);
    cropH = std::max(1, cropH);
    RgbImage cropped = Blank(cropW, cropH);
    const int left = (source.width - cropW) / 2;
    const int top = (source.height - cropH) / 2;
    for (int y = 0; y < cropH; ++y) {
        std::copy_n(source.Pixel(left, top + y), static_cast<size_t>(cropW) * 3,
                    cropped.Pixel(0, y));
    }
    return Resample(cropped, width, height);
}

}  // namespace velmora::camsim
