/*
 * Renders a DNG from the tags it carries and measures how far its colours lie from another
 * picture's. RenderDng takes the colour tags from IFD0, moves to the raw directory, linearises and
 * interpolates the mosaic and goes through XYZ to sRGB. ReadBmp brings a BMP into the same form,
 * with the top row first, red first and values from 0 to 255. Callers then chain MeanAround,
 * SrgbToLab and DeltaE2000 to reduce a patch in two pictures to one number.
 */
#include "dng_render.h"

#include <tiffio.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>

namespace velmora::dng::test {
namespace {

using Matrix = std::array<std::array<double, 3>, 3>;
using Vector = std::array<double, 3>;

// The adjugate divided by the determinant. Taking the indices cyclically gives each cofactor its
// sign: for r = 0, c = 1 the term is m[2][1] * m[0][2] - m[2][2] * m[0][1], with no separate
// minus. The matrix must not be singular, as the determinant is divided by unchecked.
Matrix Inverse(const Matrix& m) {
    Matrix adj{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            adj[r][c] = m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1];
        }
    const double det = m[0][0] * adj[0][0] + m[0][1] * adj[1][0] + m[0][2] * adj[2][0];
    for (auto& row : adj)
        for (double& v : row) v /= det;
    return adj;
}

Matrix Times(const Matrix& a, const Matrix& b) {
    Matrix out{};
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            for (int k = 0; k < 3; ++k) out[r][c] += a[r][k] * b[k][c];
    return out;
}

Vector Times(const Matrix& m, const Vector& v) {
    Vector out{};
    for (int r = 0; r < 3; ++r) out[r] = m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2];
    return out;
}

// The Bradford matrix takes XYZ to the cone-like responses in which white points are exchanged.
constexpr Matrix kBradford = {
    {{0.8951, 0.2664, -0.1614}, {-0.7502, 1.7135, 0.0367}, {0.0389, -0.0685, 1.0296}}};
constexpr Vector kD65 = {0.95047, 1.0, 1.08883};
constexpr Matrix kXyzToLinearSrgb = {{{3.2404542, -1.5371385, -0.4985314},
                                      {-0.9692660, 1.8760108, 0.0415560},
                                      {0.0556434, -0.2040259, 1.0572252}}};

// Scales each cone response by the ratio of the two whites, so that `white` itself lands on kD65.
// It has to be given at Y = 1 like kD65, or the brightness would be scaled too.
Matrix AdaptTo65(const Vector& white) {
    const Vector from = Times(kBradford, white), to = Times(kBradford, kD65);
    Matrix scale{};
    for (int i = 0; i < 3; ++i) scale[i][i] = to[i] / from[i];
    return Times(Inverse(kBradford), Times(scale, kBradford));
}

// The clamp comes first, because a fractional power of a negative number is not a number. The
// result is not rounded: 0.5 gives about 187.5.
double Encode(double linear) {
    linear = std::clamp(linear, 0.0, 1.0);
    const double v =
        linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055;
    return 255.0 * v;
}

// The inverse of Encode for values from 0 to 255.
double Decode(double value) {
    const double v = value / 255.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

struct Raw {
    uint32_t width = 0, height = 0;
    std::vector<uint8_t> samples;
    std::array<uint8_t, 4> pattern{};  // 2 x 2, 0 red 1 green 2 blue
    std::vector<uint16_t> linearisation;
    // Both levels refer to values that have been through the linearisation table.
    double black = 0, white = 255;
    double cropX = 0, cropY = 0, cropWidth = 0, cropHeight = 0;
};

// For tags that libtiff returns as a count and an array. T must be the type libtiff keeps for the
// tag, since the variable arguments are not checked. The values are copied because the array
// belongs to libtiff and goes with the directory.
template <typename T>
bool Counted(TIFF* tiff, uint32_t tag, std::vector<T>* values) {
    uint16_t count = 0;
    T* data = nullptr;
    if (TIFFGetField(tiff, tag, &count, &data) != 1 || data == nullptr) return false;
    values->assign(data, data + count);
    return true;
}

bool ReadRaw(TIFF* tiff, Raw* raw, std::string* error) {
    uint16_t* dims = nullptr;
    std::vector<uint8_t> pattern;
    std::vector<float> black;
    std::vector<uint32_t> white;
    float* origin = nullptr;
    float* size = nullptr;
    // The order within the chain matters: dims is read only after its own TIFFGetField has
    // succeeded.
    if (TIFFGetField(tiff, TIFFTAG_IMAGEWIDTH, &raw->width) != 1 ||
        TIFFGetField(tiff, TIFFTAG_IMAGELENGTH, &raw->height) != 1 ||
        TIFFGetField(tiff, TIFFTAG_CFAREPEATPATTERNDIM, &dims) != 1 || dims[0] != 2 ||
        dims[1] != 2 || !Counted(tiff, TIFFTAG_CFAPATTERN, &pattern) || pattern.size() != 4 ||
        !Counted(tiff, TIFFTAG_LINEARIZATIONTABLE, &raw->linearisation) ||
        !Counted(tiff, TIFFTAG_BLACKLEVEL, &black) || !Counted(tiff, TIFFTAG_WHITELEVEL, &white) ||
        TIFFGetField(tiff, TIFFTAG_DEFAULTCROPORIGIN, &origin) != 1 ||
        TIFFGetField(tiff, TIFFTAG_DEFAULTCROPSIZE, &size) != 1) {
        *error = "the raw directory lacks a tag the rendering needs";
        return false;
    }
    std::copy(pattern.begin(), pattern.end(), raw->pattern.begin());
    // The first level serves all colours.
    raw->black = black[0];
    raw->white = white[0];
    raw->cropX = origin[0];
    raw->cropY = origin[1];
    raw->cropWidth = size[0];
    raw->cropHeight = size[1];
    // One byte a pixel: TIFFReadScanline fills a whole scanline, so the raw picture must have
    // 8-bit samples.
    raw->samples.resize(size_t{raw->width} * raw->height);
    for (uint32_t row = 0; row < raw->height; ++row)
        if (TIFFReadScanline(tiff, &raw->samples[size_t{row} * raw->width], row) != 1) {
            *error = "libtiff cannot read raw row " + std::to_string(row);
            return false;
        }
    return true;
}

}  // namespace

std::optional<RgbPicture> RenderDng(const std::string& path, std::string* error,
                                    RenderChoices choices) {
    std::unique_ptr<TIFF, decltype(&TIFFClose)> tiff(TIFFOpen(path.c_str(), "r"), TIFFClose);
    if (!tiff) {
        *error = "libtiff cannot open " + path;
        return std::nullopt;
    }
    std::vector<float> matrix, neutral;
    float exposure = 0;
    // These tags, and the two optional ones below, must be read before TIFFSetSubDirectory, which
    // leaves IFD0.
    if (!Counted(tiff.get(), TIFFTAG_COLORMATRIX1, &matrix) || matrix.size() != 9 ||
        !Counted(tiff.get(), TIFFTAG_ASSHOTNEUTRAL, &neutral) || neutral.size() != 3) {
        *error = "IFD0 lacks ColorMatrix1 or AsShotNeutral";
        return std::nullopt;
    }
    // The result is not checked: without the tag the exposure stays 0, a factor of 1, and the
    // orientation below likewise keeps its 1.
    TIFFGetField(tiff.get(), TIFFTAG_BASELINEEXPOSURE, &exposure);
    uint16_t orientation = 1;
    TIFFGetField(tiff.get(), TIFFTAG_ORIENTATION, &orientation);
    uint16_t subIfds = 0;
    uint64_t* offsets = nullptr;
    // Without a SubIFD the reading goes on in IFD0, which is where WriteDng puts the raw picture
    // when there is no thumbnail.
    if (TIFFGetField(tiff.get(), TIFFTAG_SUBIFD, &subIfds, &offsets) == 1 && subIfds > 0 &&
        TIFFSetSubDirectory(tiff.get(), offsets[0]) != 1) {
        *error = "libtiff cannot read the raw SubIFD";
        return std::nullopt;
    }
    Raw raw;
    if (!ReadRaw(tiff.get(), &raw, error)) return std::nullopt;

    // Camera to XYZ, the neutral's white at Y = 1, adapted to D65.
    Matrix xyzToCamera{};
    // The tag lists the matrix row by row, so value 5 goes to row 1, column 2.
    for (int i = 0; i < 9; ++i) xyzToCamera[i / 3][i % 3] = matrix[i];
    const Matrix cameraToXyz = Inverse(xyzToCamera);
    Vector white = Times(cameraToXyz, Vector{neutral[0], neutral[1], neutral[2]});
    const double whiteY = white[1];
    for (double& v : white) v /= whiteY;
    // A pixel equal to the neutral has the luminance whiteY, so dividing by it brings that pixel
    // to 1. BaselineExposure counts in stops: 1 doubles the result and -1 halves it.
    const double gain = (choices.baselineExposure ? std::exp2(exposure) : 1.0) / whiteY;
    const Matrix toSrgb = Times(kXyzToLinearSrgb, Times(AdaptTo65(white), cameraToXyz));

    // The table comes before the levels. Black gives 0 and white 1; a value below black stays
    // negative here and is clamped only in Encode.
    auto linear = [&](uint32_t x, uint32_t y) {
        const uint8_t v = raw.samples[size_t{y} * raw.width + x];
        const double l = v < raw.linearisation.size() ? raw.linearisation[v] : v;
        return (l - raw.black) / (raw.white - raw.black);
    };
    // The pattern counts from the first raw pixel, not from the crop, so callers pass raw
    // coordinates.
    auto colourAt = [&](uint32_t x, uint32_t y) { return raw.pattern[(y % 2) * 2 + x % 2]; };

    RgbPicture picture;
    picture.width = static_cast<uint32_t>(raw.cropWidth);
    picture.height = static_cast<uint32_t>(raw.cropHeight);
    picture.pixels.resize(size_t{picture.width} * picture.height);
    picture.orientation = orientation;
    for (uint32_t y = 0; y < picture.height; ++y)
        for (uint32_t x = 0; x < picture.width; ++x) {
            const uint32_t sx = x + static_cast<uint32_t>(raw.cropX);
            const uint32_t sy = y + static_cast<uint32_t>(raw.cropY);
            // Bilinear: each colour the mean of its sites in the 3 x 3
            // neighbourhood (the site itself where it has that colour).
            Vector sum{}, count{};
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    // Signed, because the neighbour of column or row 0 is -1. At the sensor's edge
                    // the sites outside are left out and the mean is taken over the rest.
                    const int64_t nx = int64_t{sx} + dx, ny = int64_t{sy} + dy;
                    if (nx < 0 || ny < 0 || nx >= raw.width || ny >= raw.height) continue;
                    const uint8_t c =
                        colourAt(static_cast<uint32_t>(nx), static_cast<uint32_t>(ny));
                    // A site's own colour comes from that site alone. At a green site this drops
                    // the four diagonal greens, leaving two reds and two blues.
                    if (c == colourAt(sx, sy) && (dx != 0 || dy != 0)) continue;
                    sum[c] += linear(static_cast<uint32_t>(nx), static_cast<uint32_t>(ny));
                    count[c] += 1;
                }
            Vector camera{};
            for (int c = 0; c < 3; ++c) camera[c] = count[c] > 0 ? sum[c] / count[c] : 0.0;
            const Vector srgb = Times(toSrgb, camera);
            for (int c = 0; c < 3; ++c)
                picture.pixels[size_t{y} * picture.width + x][c] = Encode(gain * srgb[c]);
        }
    return picture;
}

// With 756 x 504 stored, the corner 0, 0 goes to 503, 0 for orientation 6 and to 0, 755 for 8.
// Other values, mirrored ones included, leave the point alone. x and y must lie inside the stored
// size, or the unsigned subtraction wraps.
std::array<uint32_t, 2> Displayed(uint16_t orientation, uint32_t width, uint32_t height, uint32_t x,
                                  uint32_t y) {
    switch (orientation) {
        case 3:
            return {width - 1 - x, height - 1 - y};
        case 6:  // a quarter turn clockwise
            return {height - 1 - y, x};
        case 8:  // a quarter turn anticlockwise
            return {y, width - 1 - x};
        default:
            return {x, y};
    }
}

std::optional<RgbPicture> ReadBmp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in),
                                     std::istreambuf_iterator<char>()};
    // Little-endian and unchecked, so it may be called only after the size test below.
    auto u32 = [&](size_t at) {
        return static_cast<uint32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                     bytes[at + 3] << 24);
    };
    // 54 bytes are the file header of 14 and the info header of 40.
    if (bytes.size() < 54 || bytes[0] != 'B' || bytes[1] != 'M') return std::nullopt;
    const uint32_t offset = u32(10), width = u32(18);
    const auto height = static_cast<int32_t>(u32(22));
    const uint32_t rows = static_cast<uint32_t>(std::abs(height));
    // BMP rows are padded to four bytes: 5 pixels take 15 bytes and a stride of 16.
    const size_t stride = (size_t{width} * 3 + 3) / 4 * 4;
    if (bytes[28] != 24 || offset + stride * rows > bytes.size()) return std::nullopt;
    RgbPicture picture{width, rows, std::vector<std::array<double, 3>>(size_t{width} * rows)};
    for (uint32_t y = 0; y < rows; ++y) {
        // A positive height means that the bottom row comes first in the file, a negative one that
        // the top row does.
        const size_t row = offset + stride * (height > 0 ? rows - 1 - y : y);
        // Pixels are stored blue, green, red; the index 2 - c turns them round.
        for (uint32_t x = 0; x < width; ++x)
            for (int c = 0; c < 3; ++c)
                picture.pixels[size_t{y} * width + x][c] = bytes[row + 3 * x + 2 - c];
    }
    return picture;
}

// The mean over a square of 2 * radius + 1 pixels a side, 33 x 33 for a radius of 16, taken on the
// encoded values. The square must lie wholly inside the picture: x - radius is unsigned and would
// wrap at the left edge.
std::array<double, 3> MeanAround(const RgbPicture& picture, uint32_t x, uint32_t y,
                                 uint32_t radius) {
    std::array<double, 3> sum{};
    double count = 0;
    for (uint32_t py = y - radius; py <= y + radius; ++py)
        for (uint32_t px = x - radius; px <= x + radius; ++px) {
            for (int c = 0; c < 3; ++c) sum[c] += picture.At(px, py)[c];
            count += 1;
        }
    for (double& v : sum) v /= count;
    return sum;
}

// The matrix rows add up to kD65, so 255, 255, 255 becomes L* 100 with a* and b* at 0, and greys
// stay neutral.
std::array<double, 3> SrgbToLab(const std::array<double, 3>& rgb) {
    constexpr Matrix kLinearSrgbToXyz = {{{0.4124564, 0.3575761, 0.1804375},
                                          {0.2126729, 0.7151522, 0.0721750},
                                          {0.0193339, 0.1191920, 0.9503041}}};
    const Vector xyz =
        Times(kLinearSrgbToXyz, Vector{Decode(rgb[0]), Decode(rgb[1]), Decode(rgb[2])});
    auto f = [](double t) {
        // The two branches meet at the threshold, where both give 6 / 29; the straight line avoids
        // the cube root's steep start near black.
        return t > 216.0 / 24389.0 ? std::cbrt(t) : (24389.0 / 27.0 * t + 16.0) / 116.0;
    };
    const double fx = f(xyz[0] / kD65[0]), fy = f(xyz[1] / kD65[1]), fz = f(xyz[2] / kD65[2]);
    return {116.0 * fy - 16.0, 500.0 * (fx - fy), 200.0 * (fy - fz)};
}

// The CIEDE2000 difference with all three weighting factors at 1.
double DeltaE2000(const std::array<double, 3>& lab1, const std::array<double, 3>& lab2) {
    constexpr double kPi = std::numbers::pi;
    auto degrees = [&](double r) { return r * 180.0 / kPi; };
    auto radians = [&](double d) { return d * kPi / 180.0; };
    const auto [l1, a1, b1] = lab1;
    const auto [l2, a2, b2] = lab2;
    const double cMean = (std::hypot(a1, b1) + std::hypot(a2, b2)) / 2.0;
    // Stretches a* for colours near grey: g is 0.5 at zero chroma, about 0.15 at 25, and goes
    // towards 0 for strong colours.
    const double g =
        0.5 * (1.0 - std::sqrt(std::pow(cMean, 7) / (std::pow(cMean, 7) + std::pow(25.0, 7))));
    const double a1p = (1.0 + g) * a1, a2p = (1.0 + g) * a2;
    const double c1p = std::hypot(a1p, b1), c2p = std::hypot(a2p, b2);
    auto hue = [&](double b, double ap) {
        if (b == 0 && ap == 0) return 0.0;
        const double h = degrees(std::atan2(b, ap));
        return h < 0 ? h + 360.0 : h;
    };
    const double h1p = hue(b1, a1p), h2p = hue(b2, a2p);
    const double dLp = l2 - l1, dCp = c2p - c1p;
    double dhp = 0.0;
    // The hue difference takes the short way round: from 350 to 10 degrees, -340 becomes 20. With
    // a grey on either side it stays 0.
    if (c1p * c2p != 0) {
        dhp = h2p - h1p;
        if (dhp > 180) dhp -= 360;
        if (dhp < -180) dhp += 360;
    }
    const double dHp = 2.0 * std::sqrt(c1p * c2p) * std::sin(radians(dhp / 2.0));
    const double lMean = (l1 + l2) / 2.0, cpMean = (c1p + c2p) / 2.0;
    // With a grey on one side, whose hue counts as 0, the sum is simply the other colour's hue.
    // Otherwise the mean must lie on the shorter arc: 350 and 10 give (360 - 360) / 2 = 0, not
    // 180.
    double hpMean = h1p + h2p;
    if (c1p * c2p != 0) {
        if (std::fabs(h1p - h2p) <= 180)
            hpMean = (h1p + h2p) / 2.0;
        else
            hpMean = (h1p + h2p < 360) ? (h1p + h2p + 360) / 2.0 : (h1p + h2p - 360) / 2.0;
    }
    const double t =
        1 - 0.17 * std::cos(radians(hpMean - 30)) + 0.24 * std::cos(radians(2 * hpMean)) +
        0.32 * std::cos(radians(3 * hpMean + 6)) - 0.20 * std::cos(radians(4 * hpMean - 63));
    // Peaks at 30 degrees for a mean hue of 275, among the blues, and fades quickly on both sides.
    // Through rt it couples the chroma and hue differences there, and rc keeps that coupling small
    // for weak colours.
    const double dTheta = 30 * std::exp(-std::pow((hpMean - 275) / 25, 2));
    const double rc =
        2 * std::sqrt(std::pow(cpMean, 7) / (std::pow(cpMean, 7) + std::pow(25.0, 7)));
    const double sl = 1 + 0.015 * std::pow(lMean - 50, 2) / std::sqrt(20 + std::pow(lMean - 50, 2));
    const double sc = 1 + 0.045 * cpMean, sh = 1 + 0.015 * cpMean * t;
    const double rt = -std::sin(radians(2 * dTheta)) * rc;
    return std::sqrt(std::pow(dLp / sl, 2) + std::pow(dCp / sc, 2) + std::pow(dHp / sh, 2) +
                     rt * (dCp / sc) * (dHp / sh));
}

}  // namespace velmora::dng::test
