// The Wemb camera's real pipeline over the project's Wemb encoder.
#ifndef VELMORA_CAMSIM_WEMB_ENCODER_PIPELINE_H
#define VELMORA_CAMSIM_WEMB_ENCODER_PIPELINE_H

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

#endif
