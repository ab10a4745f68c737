#include "sensor_model.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "tarqip/fixed_tables.h"

namespace velmora::tarq {

namespace {

// Display value to linear value: the middle of the base tone table's run of
// that value, or of the nearest value that occurs.
void InverseTone(double linear[256]) {
    const uint8_t* tone = tarqip::BaseToneTable();
    for (int v = 0; v < 256; ++v) {
        int best = 1 << 30;
        double sum = 0;
        int count = 0;
        for (int i = 0; i < 1024; ++i) {
            int distance = std::abs(tone[i] - v);
            if (distance < best) {
                best = distance;
                sum = 0;
                count = 0;
            }
            if (distance == best) {
                sum += i;
                ++count;
            }
        }
        linear[v] = sum / count;
    }
}

// Linear value to the camera sample whose linearisation is nearest.
int SampleOf(double linear) {
    int best = 0;
    for (int a = 1; a < 256; ++a)
        if (std::fabs(tarqip::kLinearisation[a] - linear) <
            std::fabs(tarqip::kLinearisation[best] - linear))
            best = a;
    return best;
}

bool Invert(const double m[3][3], double out[3][3]) {
    double adj[3][3];
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) {
            int r1 = (c + 1) % 3, r2 = (c + 2) % 3, c1 = (r + 1) % 3, c2 = (r + 2) % 3;
            adj[r][c] = m[r1][c1] * m[r2][c2] - m[r1][c2] * m[r2][c1];
        }
    double det = m[0][0] * adj[0][0] + m[0][1] * adj[1][0] + m[0][2] * adj[2][0];
    if (std::fabs(det) < 1e-12) return false;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) out[r][c] = adj[r][c] / det;
    return true;
}

// Camera samples of every pixel for a display picture (values may lie
// outside 0..255: they are clamped here).
class CameraModel {
  public:
    explicit CameraModel(const IpCameraColorMatrix& matrix) : matrix_(matrix) {
        InverseTone(linear_);
        for (int i = 0; i < 1024; ++i) sampleOfLinear_[i] = SampleOf(i);
        // The default display characteristics make the display matrix the
        // identity (to 0.2 %), so the camera matrix alone maps camera to display.
        double m[3][3];
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 3; ++c) m[r][c] = matrix.m[r][c + 1];
        if (!Invert(m, inverse_))
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c) inverse_[r][c] = r == c;
    }

    uint8_t Sample(const double display[3], int channel) const {
        double value = 0;
        for (int k = 0; k < 3; ++k) {
            double v = display[k] < 0 ? 0 : display[k] > 255 ? 255 : display[k];
            double lo = linear_[static_cast<int>(v)],
                   hi = linear_[std::min(255, static_cast<int>(v) + 1)];
            double linear = lo + (hi - lo) * (v - static_cast<int>(v));
            value += inverse_[channel][k] * (linear - 1023.0 * matrix_.m[k][0]);
        }
        long index = std::lround(value);
        return static_cast<uint8_t>(sampleOfLinear_[index < 0 ? 0 : index > 1023 ? 1023 : index]);
    }

  private:
    IpCameraColorMatrix matrix_;
    double linear_[256];
    int sampleOfLinear_[1024];
    double inverse_[3][3];
};

// The decoder adds a cored sharpening signal from the greens two pixels
// apart to every channel; taking it off the target first keeps edges from
// overshooting. A few damped rounds settle it.
std::vector<double> PrecompensatedDisplay(const RgbPicture& picture, const CameraModel& camera) {
    const int w = picture.width, h = picture.height;
    const size_t count = static_cast<size_t>(w) * h;
    int8_t coring[257];
    tarqip::FillCoringTable(coring);
    std::vector<double> display(picture.pixels.begin(), picture.pixels.end());
    std::vector<double> correction(count, 0.0);
    std::vector<int> green(count);
    for (int round = 0; round < 4; ++round) {
        for (size_t i = 0; i < count; ++i) green[i] = camera.Sample(&display[i * 3], 1);
        for (int y = 2; y < h - 2; ++y)
            for (int x = 2; x < w - 2; ++x) {
                const size_t i = static_cast<size_t>(y) * w + x;
                int sum = 0;
                for (int dy = -2; dy <= 2; dy += 2)
                    for (int dx = -2; dx <= 2; dx += 2)
                        if (dy || dx) sum += green[i + dy * w + dx];
                int d = (8 * green[i] - sum) >> 3;
                d = d < -128 ? -128 : d > 127 ? 127 : d;
                correction[i] = 0.5 * correction[i] + 0.5 * coring[d + 128];
            }
        for (size_t i = 0; i < count; ++i)
            for (int c = 0; c < 3; ++c)
                display[i * 3 + c] = picture.pixels[i * 3 + c] - correction[i];
    }
    return display;
}

}  // namespace

std::vector<uint8_t> SensorMosaic(const RgbPicture& picture, const IpCameraColorMatrix& matrix) {
    const CameraModel camera(matrix);
    const std::vector<double> display = PrecompensatedDisplay(picture, camera);
    const int w = picture.width, h = picture.height;
    std::vector<uint8_t> mosaic(static_cast<size_t>(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Even lines: green at even pixels, red between; odd lines: blue, green.
            const int channel = (y % 2 == 0) ? (x % 2 == 0 ? 1 : 0) : (x % 2 == 0 ? 2 : 1);
            const size_t i = static_cast<size_t>(y) * w + x;
            mosaic[i] = camera.Sample(&display[i * 3], channel);
        }
    return mosaic;
}

}  // namespace velmora::tarq
