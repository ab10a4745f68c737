// The Tarq and Zolk cameras through the camera SDK.
#pragma once

#include <memory>

#include "camera_source.h"
#include "sdk_session.h"

namespace velmora::cli {

class SdkCamera final : public CameraSource {
  public:
    // The session must not be null: IsZolk() dereferences it without a check.
    explicit SdkCamera(std::unique_ptr<SdkSession> session) : session_(std::move(session)) {}

    Outcome<CameraStatus> Status() override;
    const char* Kind() const override { return IsZolk() ? "zolk" : "tarq"; }
    Outcome<int> PictureCount() override;
    Outcome<PictureSummary> Describe(int number) override;
    Outcome<DecodedPicture> FetchPicture(int number, const RenderOptions& render,
                                         const TransferProgress& progress) override;
    Outcome<DecodedPicture> FetchThumbnail(int number, const RenderOptions& render) override;
    Outcome<std::vector<uint8_t>> FetchNativeFile(int number,
                                                  const TransferProgress& progress) override;
    Outcome<DecodedPicture> DecodeNativeFile(int number, std::vector<uint8_t>& file,
                                             const RenderOptions& render) override;
    Outcome<Done> Delete(const std::string& which) override;
    DeleteReach Deletes() const override {
        return IsZolk() ? DeleteReach::kLastOrAll : DeleteReach::kAllOnly;
    }
    Outcome<PictureSummary> TakePicture() override;
    Outcome<ConfigValues> ReadConfig() override;
    Outcome<Done> WriteConfig(const ConfigValues& changes) override;
    Outcome<Done> LoadFirmware(const std::vector<uint8_t>& image,
                               const TransferProgress& progress) override;

  private:
    // Asks the driver record for the model, not the selector the camera was opened with, so the
    // answer also holds after an automatic search.
    bool IsZolk() const { return session_->cameraType() == KX_CAMERA_TYPE_ZOLK; }
    Outcome<KxPictInfo> PictureInfo(int number, bool withThumbnail);
    // The session's records point at one another, so the session stays in place on the heap and
    // only this pointer moves.
    std::unique_ptr<SdkSession> session_;
};

// The decoder's output (bottom-up rows, 1 or 3 bytes per pixel), with the
// SDK's word on whether its data ended early, or a thumbnail (top-down rows)
// as a decoded picture; shared with file conversion.
Outcome<DecodedPicture> PictureFromDecoder(SdkSession& session, std::vector<uint8_t> pixels,
                                           const KxPictInfo& info, int bytesPerPixel);
Outcome<DecodedPicture> ThumbnailPicture(const KxPictInfo& info, int bytesPerPixel);
PictureSummary SummaryFromInfo(const KxPictInfo& info, const KxPictDetail* detail);

}  // namespace velmora::cli
