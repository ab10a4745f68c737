// The compressed picture: per group of four lines, a quantiser per plane
// (the cheapest of a few candidates), two green row pairs, then one row pair
// of each colour-difference plane, computed from the greens the decoder will
// have.
#include <cmath>
#include <vector>

#include "code_book.h"
#include "plane_encoder.h"
#include "sensor_model.h"
#include "velmora/tarq_encoders.h"

namespace velmora {

namespace {

using tarq::BitWriter;
using tarq::PlaneEncoder;

constexpr int kQuantisers[] = {16, 32};

double LambdaOf(int qualityCode) {
    return qualityCode == 0 ? 1.5 : qualityCode == 1 ? 4.0 : 12.0;
}

uint8_t ToByte(double v) {
    long r = std::lround(v);
    return static_cast<uint8_t>(r < 0 ? 0 : r > 255 ? 255 : r);
}

// Codes `pairs` row pairs of one plane with the cheapest quantiser; the plane
// encoder is left in the state after them.
struct PlaneRows {
    std::vector<std::vector<uint8_t>> targets;  // 2 x pairs rows
    std::vector<std::vector<uint8_t>> decoded;
};

int EncodeBest(PlaneEncoder& plane, PlaneRows& rows, BitWriter& out) {
    const int n = static_cast<int>(rows.targets[0].size());
    double bestCost = 0;
    int bestQ = -1;
    PlaneEncoder best = plane;
    BitWriter bestBits;
    std::vector<std::vector<uint8_t>> bestDecoded;
    for (int q : kQuantisers) {
        PlaneEncoder trial = plane;
        trial.SetQuantiser(q);
        BitWriter bits;
        std::vector<std::vector<uint8_t>> decoded(rows.targets.size(), std::vector<uint8_t>(n));
        double cost = 0;
        for (size_t r = 0; r < rows.targets.size(); r += 2)
            cost += trial.EncodeRowPair(rows.targets[r].data(), rows.targets[r + 1].data(), bits,
                                        decoded[r].data(), decoded[r + 1].data());
        if (bestQ < 0 || cost < bestCost) {
            bestCost = cost;
            bestQ = q;
            best = trial;
            bestBits = bits;
            bestDecoded = decoded;
        }
    }
    plane = best;
    out.Append(bestBits);
    rows.decoded = bestDecoded;
    return bestQ;
}

}  // namespace

TarqEncoded TarqEncodePicture(const RgbPicture& picture, const IpCompressionTable& table,
                              const IpCameraColorMatrix& matrix, int qualityCode) {
    const int w = picture.width, h = picture.height;
    if (w <= 0 || h <= 0 || w % 4 != 0 || h % 4 != 0 || w > 772 ||
        static_cast<long>(w) * h > 393216)
        return {{}, "picture size must be multiples of 4, at most 772 wide and 393216 pixels"};
    if (picture.pixels.size() != static_cast<size_t>(w) * h * 3)
        return {{}, "picture pixels do not match its size"};
    if (table.version != 1) return {{}, "compression table version must be 1"};
    if (qualityCode < 0 || qualityCode > 2) return {{}, "quality code must be 0, 1 or 2"};

    const std::vector<uint8_t> mosaic = tarq::SensorMosaic(picture, matrix);
    auto m = [&](int y, int x) { return static_cast<int>(mosaic[static_cast<size_t>(y) * w + x]); };
    const tarq::CodeBook book = tarq::MakeCodeBook(table);
    const int n = w / 2;
    const double lambda = LambdaOf(qualityCode);
    PlaneEncoder green(book, tarq::Predictor::kGreen, n, lambda);
    // The camera matrix multiplies red errors by about 1.9 and blue ones by
    // about 2.7: the difference planes buy precision more cheaply.
    PlaneEncoder first(book, tarq::Predictor::kDifference, n, lambda / 3.6);
    PlaneEncoder second(book, tarq::Predictor::kDifference, n, lambda / 7.0);

    BitWriter stream;
    for (int g = 0; g < h; g += 4) {
        PlaneRows greens{std::vector<std::vector<uint8_t>>(4, std::vector<uint8_t>(n)), {}};
        for (int r = 0; r < 4; ++r)
            for (int i = 0; i < n; ++i)
                greens.targets[r][i] = static_cast<uint8_t>(m(g + r, 2 * i + (r & 1)));
        BitWriter greenBits, firstBits, secondBits;
        const int qGreen = EncodeBest(green, greens, greenBits);
        const auto& gd = greens.decoded;

        // Differences from the decoded greens: red on the even lines, blue on the odd.
        PlaneRows reds{std::vector<std::vector<uint8_t>>(2, std::vector<uint8_t>(n)), {}};
        PlaneRows blues{std::vector<std::vector<uint8_t>>(2, std::vector<uint8_t>(n)), {}};
        for (int half = 0; half < 2; ++half) {
            const auto& up = gd[2 * half];
            const auto& low = gd[2 * half + 1];
            const int yUp = g + 2 * half, yLow = yUp + 1;
            for (int i = 0; i < n; ++i) {
                double d = i < n - 1 ? (2.0 * m(yUp, 2 * i + 1) - up[i] - up[i + 1]) / 4.0
                                     : (m(yUp, 2 * i + 1) - up[i]) / 2.0;
                reds.targets[half][i] = ToByte(d + 128);
                double e = i == 0 ? (m(yLow, 0) - low[0]) / 2.0
                                  : (2.0 * m(yLow, 2 * i) - low[i] - low[i - 1]) / 4.0;
                blues.targets[half][i] = ToByte(e + 128);
            }
        }
        const int qFirst = EncodeBest(first, reds, firstBits);
        const int qSecond = EncodeBest(second, blues, secondBits);
        stream.Put(qGreen, 6);
        stream.Put(qFirst, 6);
        stream.Put(qSecond, 6);
        stream.Append(greenBits);
        stream.Append(firstBits);
        stream.Append(secondBits);
    }
    // The decoder may look three bytes ahead of the last code.
    std::vector<uint8_t> bytes = stream.bytes();
    bytes.resize(bytes.size() + 3, 0);
    return {bytes, {}};
}

}  // namespace velmora
