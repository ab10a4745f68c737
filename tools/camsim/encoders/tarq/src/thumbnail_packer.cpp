// The 4-bit thumbnail: the picture scaled down by averaging, full colour at
// the even pixels of even rows and green at the odd pixels of odd rows.
#include <cmath>
#include <vector>

#include "velmora/tarq_encoders.h"

namespace velmora {

namespace {

// Average of channel c over the picture area that thumbnail pixel (y, x) covers.
double AreaMean(const RgbPicture& p, int w, int h, int y, int x, int c) {
    const int y0 = y * p.height / h, y1 = std::max(y0 + 1, (y + 1) * p.height / h);
    const int x0 = x * p.width / w, x1 = std::max(x0 + 1, (x + 1) * p.width / w);
    double sum = 0;
    for (int yy = y0; yy < y1; ++yy)
        for (int xx = x0; xx < x1; ++xx)
            sum += p.pixels[(static_cast<size_t>(yy) * p.width + xx) * 3 + c];
    return sum / ((y1 - y0) * (x1 - x0));
}

// Nibble whose expansion v x 16 + 8 is nearest.
uint8_t Nibble(double value) {
    long v = std::lround((value - 8) / 16);
    return static_cast<uint8_t>(v < 0 ? 0 : v > 15 ? 15 : v);
}

}  // namespace

TarqEncoded TarqPackThumbnail(const RgbPicture& picture, int width, int height) {
    if (width <= 0 || height <= 0 || width % 4 != 0 || height % 2 != 0)
        return {{}, "thumbnail width must be a multiple of 4 and its height even"};
    if (picture.width < width || picture.height < height ||
        picture.pixels.size() != static_cast<size_t>(picture.width) * picture.height * 3)
        return {{}, "picture smaller than the thumbnail or pixels not matching its size"};
    std::vector<uint8_t> out;
    out.reserve(static_cast<size_t>(width) * height / 2);
    auto at = [&](int y, int x, int c) {
        return Nibble(AreaMean(picture, width, height, y, x, c));
    };
    for (int y = 0; y < height; y += 2) {
        for (int x = 0; x < width; x += 4) {
            out.push_back(static_cast<uint8_t>(at(y, x, 0) << 4 | at(y, x, 1)));
            out.push_back(static_cast<uint8_t>(at(y, x, 2) << 4 | at(y, x + 2, 0)));
            out.push_back(static_cast<uint8_t>(at(y, x + 2, 1) << 4 | at(y, x + 2, 2)));
        }
        for (int x = 0; x < width; x += 4)
            out.push_back(static_cast<uint8_t>(at(y + 1, x + 1, 1) << 4 | at(y + 1, x + 3, 1)));
    }
    return {out, {}};
}

}  // namespace velmora
