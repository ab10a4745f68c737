// The Tarq camera's real image pipeline: the project's encoders make the
// sensor data, preview and thumbnail, and card pictures are kept as native
// files written by the native file builder.
#pragma once

#include <array>

#include "camsim/tarq_imaging.h"
#include "tarqip.h"

namespace velmora::camsim {

class TarqEncoderPipeline final : public TarqImaging {
  public:
    TarqEncoderPipeline();

    std::vector<uint8_t> CompressionTablesReply() const override;
    std::string ColourMatrixRecord() const override { return record_; }
    std::optional<TarqShot> Shoot(const RgbImage& picture, int qualityCode,
                                  std::string* error) const override;
    std::optional<std::vector<uint8_t>> Preview(const RgbImage& picture,
                                                std::string* error) const override;
    std::optional<TarqCardFile> CardFile(std::span<const uint8_t, tarq::kPictureInfoReplySize> info,
                                         const TarqShot& shot, const RgbImage& thumbnailPicture,
                                         std::span<const uint8_t, tarq::kStatusReplySize> status,
                                         std::string* error) const override;

  private:
    std::array<IpCompressionTable, 3> tables_;  // by quality code
    std::string record_;
    // The matrix as the host parses it from the record, so that the
    // encoder undoes exactly what the decoder applies.
    IpCameraColorMatrix matrix_;
};

// The camera's 100-character colour matrix record of `matrix`.
std::string TarqColourMatrixRecord(const IpCameraColorMatrix& matrix);

}  // namespace velmora::camsim
