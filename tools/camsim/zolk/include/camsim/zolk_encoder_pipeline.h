// The Zolk camera's real pipeline: its sensor data is coded like the Tarq
// camera's, with one compression table.
#pragma once

#include "camsim/zolk_camera.h"
#include "tarqip.h"

namespace velmora::camsim {

class ZolkEncoderPipeline final : public ZolkImaging {
  public:
    ZolkEncoderPipeline();
    std::vector<uint8_t> CompressionTable() const override;
    void ColourMatrix(double (&matrix)[3][4]) const override;
    std::optional<ZolkShot> Shoot(const RgbImage& picture, std::string* error) const override;

  private:
    IpCompressionTable table_;
    // As the host reads it back from the camera's five-digit numbers.
    IpCameraColorMatrix matrix_;
};

}  // namespace velmora::camsim
