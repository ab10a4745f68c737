/*
 * Turns the matrices and tone table that the image library renders with into DNG colour values.
 * ToneTableExposure searches for the brightness shift that best imitates the tone table, and its
 * result goes into DeriveDngColour. That function builds a camera-to-XYZ matrix, inverts it,
 * scales it to the reference white and runs the display white through it to get the neutral. The
 * functions share no state, and a matrix that cannot be used ends in an empty result.
 */
#include "dng_colour.h"

#include <algorithm>
#include <cmath>

#include "tarqip/fixed_tables.h"

namespace velmora::dng {
namespace {

using Matrix = double[3][3];

bool Invert(const Matrix m, Matrix out) {
    double adj[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            // Cyclic indices give each cofactor its sign without a separate factor, and swapping r
            // and c transposes it. For r = 0, c = 1 this is m[2][1] * m[0][2] - m[2][2] * m[0][1].
            int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            adj[r][c] = m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1];
        }
    const double det = m[0][0] * adj[0][0] + m[0][1] * adj[1][0] + m[0][2] * adj[2][0];
    // A NaN determinant would pass the size comparison, hence the explicit finite test.
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) return false;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out[r][c] = adj[r][c] / det;
    return true;
}

void Apply(const Matrix m, const double v[3], double out[3]) {
    for (int r = 0; r < 3; ++r) out[r] = m[r][0] * v[0] + m[r][1] * v[1] + m[r][2] * v[2];
}

double SrgbToLinear(double v) {
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
}

double Lightness(double y) {
    return y > 216.0 / 24389.0 ? 116.0 * std::cbrt(y) - 16.0 : 24389.0 / 27.0 * y;
}

}  // namespace

double ToneTableExposure(std::span<const uint8_t, 1024> toneTable) {
    double shown[1024];
    for (int x = 1; x < 1024; ++x) shown[x] = Lightness(SrgbToLinear(toneTable[x] / 255.0));
    int best = 0;
    double bestError = INFINITY;
    // Tries gains from 2^-2 to 2^2. Entry 0 is left out throughout, so shown[0] is never set and
    // must not be read.
    for (int step = -200; step <= 200; ++step) {
        const double gain = std::exp2(step / 100.0);
        double error = 0.0;
        for (int x = 1; x < 1024; ++x) {
            // A rendering clips at white.
            const double rendered = Lightness(std::min(1.0, gain * x / 1023.0));
            error += (shown[x] - rendered) * (shown[x] - rendered);
        }
        if (error < bestError) {
            bestError = error;
            best = step;
        }
    }
    return best / 100.0;
}

std::optional<DngColour> DeriveDngColour(const IpCameraColorMatrix& camera,
                                         const IpDisplayCharacteristics& display,
                                         double toneExposure) {
    // Camera (linear, full scale 1) to XYZ (Y of white 1): the reference
    // primaries after the camera matrix's 3 x 3 part.
    Matrix cameraToXyz;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            double sum = 0.0;
            // Column 0 of the 3 x 4 matrix is not part of the product, hence c + 1.
            for (int k = 0; k < 3; ++k)
                sum += tarqip::kReferencePrimaries[r][k] / 100.0 * camera.m[k][c + 1];
            cameraToXyz[r][c] = sum;
        }
    DngColour colour{};
    if (!Invert(cameraToXyz, colour.colorMatrix)) return std::nullopt;

    // Scaled so that the white of the reference primaries (D65) maps to
    // camera values whose largest is 1; the scale moves into the exposure.
    double referenceWhite[3], white[3];
    for (int r = 0; r < 3; ++r)
        referenceWhite[r] = (tarqip::kReferencePrimaries[r][0] + tarqip::kReferencePrimaries[r][1] +
                             tarqip::kReferencePrimaries[r][2]) /
                            100.0;
    Apply(colour.colorMatrix, referenceWhite, white);
    const double largest = std::max({white[0], white[1], white[2]});
    // Written as a negated comparison so that NaN is refused too.
    if (!(largest > 0.0) || !std::isfinite(largest)) return std::nullopt;
    for (auto& row : colour.colorMatrix)
        for (double& v : row) v /= largest;

    // Display white: the white point of the display characteristics, which
    // the library's display matrix maps display RGB (1, 1, 1) to.
    double xw, yw;
    tarqip::DisplayWhitePoint(display.whiteTemperature, xw, yw);
    const double displayWhite[3] = {xw / yw, 1.0, (1.0 - xw - yw) / yw};
    Apply(colour.colorMatrix, displayWhite, colour.asShotNeutral);
    const double neutralMax =
        std::max({colour.asShotNeutral[0], colour.asShotNeutral[1], colour.asShotNeutral[2]});
    const double neutralMin =
        std::min({colour.asShotNeutral[0], colour.asShotNeutral[1], colour.asShotNeutral[2]});
    if (!(neutralMin > 0.0) || !std::isfinite(neutralMax)) return std::nullopt;
    for (double& v : colour.asShotNeutral) v /= neutralMax;

    // Dividing the matrix by 2, for example, lowers the exposure by 1 EV: a tone exposure of 0.30
    // becomes -0.70.
    colour.baselineExposure = toneExposure - std::log2(largest);
    return colour;
}

}  // namespace velmora::dng
