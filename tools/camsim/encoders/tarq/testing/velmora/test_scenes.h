// Procedural pictures for the encoder tests and the decoder benchmark.
#pragma once

#include <cmath>
#include <cstdint>

#include "velmora/tarq_encoders.h"

namespace velmora::test_scenes {

// Clamps before the cast, which would otherwise wrap: 260 would turn into 4.
inline uint8_t Byte(double v) {
    return static_cast<uint8_t>(v < 0 ? 0 : v > 255 ? 255 : std::lround(v));
}

// Six by four colour patches over four rows, a row of grey steps below.
inline RgbPicture ColourChart(int w, int h) {
    // Three rows of six, indexed as row x 6 + column; the fourth row of the chart is computed.
    static const uint8_t kPatches[18][3] = {
        {115, 82, 68},   {194, 150, 130}, {98, 122, 157}, {87, 108, 67}, {133, 128, 177},
        {103, 189, 170}, {214, 126, 44},  {80, 91, 166},  {193, 90, 99}, {94, 60, 108},
        {157, 188, 64},  {224, 163, 46},  {56, 61, 150},  {70, 148, 73}, {175, 54, 60},
        {231, 199, 31},  {187, 86, 149},  {8, 133, 161}};
    RgbPicture p{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 3)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* px = &p.pixels[(static_cast<size_t>(y) * w + x) * 3];
            // Multiplying before dividing keeps row in 0..3 and column in 0..5 for sizes that 4 or
            // 6 does not divide: at w = 100, x = 99 gives 594 / 100 = 5.
            const int row = y * 4 / h, column = x * 6 / w;
            if (row < 3) {
                for (int c = 0; c < 3; ++c) px[c] = kPatches[row * 6 + column][c];
            } else {
                // Runs 243, 198, 153, 108, 63, 18 from left to right, so it stays within a byte.
                const uint8_t grey = static_cast<uint8_t>(243 - column * 45);
                px[0] = px[1] = px[2] = grey;
            }
        }
    return p;
}

// Sky gradient, a sun, hills with soft shading, a textured field and a house
// with hard edges: smooth areas, edges and fine detail as in a photograph.
inline RgbPicture PhotoLike(int w, int h) {
    RgbPicture p{w, h, std::vector<uint8_t>(static_cast<size_t>(w) * h * 3)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Shapes are placed by fractions of the picture, so they scale with it. Later layers
            // overwrite earlier ones: sky, sun, hill, house.
            const double u = static_cast<double>(x) / w, v = static_cast<double>(y) / h;
            double r = 90 + 80 * v, g = 140 + 60 * v, b = 230 - 40 * v;  // sky
            const double sun = std::hypot(u - 0.8, v - 0.2);
            if (sun < 0.08)
                r = 255, g = 240, b = 190;
            else if (sun < 0.14) {
                // The halo fades from the disc's rim (t = 0) to plain sky (t = 1). At distance
                // 0.11, t is 0.5 and red moves half way from the sky's value to 255.
                double t = (sun - 0.08) / 0.06;
                r += (255 - r) * (1 - t);
                g += (235 - g) * (1 - t);
            }
            // The ridge stays between 0.43 and 0.67 of the height; v grows downwards, so larger
            // values are ground.
            const double hill = 0.55 + 0.08 * std::sin(u * 7.0) + 0.04 * std::sin(u * 17.0 + 1.0);
            if (v > hill) {
                const double shade = 0.75 + 0.25 * std::sin(u * 9.0 + v * 4.0);
                // Uses pixel positions and not u and v, so the detail stays equally fine at every
                // picture size.
                const double texture =
                    10 * std::sin(x * 0.9) * std::sin(y * 1.3) + 6 * std::sin(x * 0.23 + y * 0.31);
                r = (70 + 40 * v) * shade + texture;
                g = (120 + 50 * v) * shade + texture;
                b = 50 * shade + texture * 0.5;
            }
            // Strict bounds without blending give the hard edges; the darker opening lies wholly
            // inside the wall.
            if (u > 0.2 && u < 0.38 && v > 0.45 && v < 0.72) {  // house
                r = 200, g = 190, b = 170;
                if (u > 0.26 && u < 0.31 && v > 0.55 && v < 0.65) r = 60, g = 40, b = 30;
            }
            uint8_t* px = &p.pixels[(static_cast<size_t>(y) * w + x) * 3];
            px[0] = Byte(r);
            px[1] = Byte(g);
            px[2] = Byte(b);
        }
    return p;
}

}  // namespace velmora::test_scenes
