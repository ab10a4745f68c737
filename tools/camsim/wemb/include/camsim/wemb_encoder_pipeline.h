// The Wemb camera's real pipeline over the project's Wemb encoder.
#pragma once

#include "camsim/wemb_camera.h"

namespace velmora::camsim {

class WembEncoderPipeline final : public WembImaging {
  public:
    std::optional<std::vector<uint8_t>> PictureData(const RgbImage& picture,
                                                    std::string* error) const override;
    std::optional<std::vector<uint8_t>> ThumbnailData(const RgbImage& picture,
                                                      std::string* error) const override;
};

}  // namespace velmora::camsim
