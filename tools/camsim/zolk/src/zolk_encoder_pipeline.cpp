/*
 * Supplies a simulated camera's pictures, compression table and colour matrix from the Tarq
 * encoder. The constructor fixes the table and matrix; the const methods then only read them, so
 * the values reported are the same ones that Shoot encodes with.
 */
#include "camsim/zolk_encoder_pipeline.h"

#include <cmath>
#include <cstring>

#include "camsim/matrix_element.h"
#include "velmora/tarq_encoders.h"

namespace velmora::camsim {
namespace {

constexpr int kZolkQualityCode = 1;

}  // namespace

ZolkEncoderPipeline::ZolkEncoderPipeline() : table_(TarqCameraCompressionTable(kZolkQualityCode)) {
    const IpCameraColorMatrix camera = TarqCameraColorMatrix();
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            // Splitting an element and joining it again keeps exactly what mantissa, power and
            // sign can express: -12.345 as 12345 over 10^3, with the sign put back.
            const MatrixElement e = SplitMatrixElement(camera.m[r][c]);
            const double v = static_cast<double>(e.mantissa) / std::pow(10.0, e.divisorPower);
            matrix_.m[r][c] = e.negative ? -v : v;
        }
    }
}

std::vector<uint8_t> ZolkEncoderPipeline::CompressionTable() const {
    std::vector<uint8_t> bytes(sizeof table_);
    std::memcpy(bytes.data(), &table_, sizeof table_);
    return bytes;
}

void ZolkEncoderPipeline::ColourMatrix(double (&matrix)[3][4]) const {
    std::memcpy(matrix, matrix_.m, sizeof matrix_.m);
}

std::optional<ZolkShot> ZolkEncoderPipeline::Shoot(const RgbImage& picture,
                                                   std::string* error) const {
    const RgbPicture source{picture.width, picture.height, picture.rgb};
    TarqEncoded data = TarqEncodePicture(source, table_, matrix_, kZolkQualityCode);
    TarqEncoded thumbnail = TarqPackThumbnail(source, 96, 64);
    // The thumbnail must also have its exact raw size. Failure writes through error, so callers
    // must pass a string.
    if (!data.ok() || !thumbnail.ok() || thumbnail.bytes.size() != zolk::kRawThumbnailSize) {
        *error = "encoder: " + data.error + thumbnail.error;
        return std::nullopt;
    }
    return ZolkShot{std::move(data.bytes), std::move(thumbnail.bytes)};
}

}  // namespace velmora::camsim
