// One open camera of the SDK: driver and camera records, the image-processing
// settings the tool renders with, and the bridge from the SDK's progress
// callback to the tool's progress display and Ctrl-C.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "camera_source.h"
#include "tarq.h"

namespace velmora::cli {

class SdkSession {
  public:
    // Opens a camera on `port` ("COM1".."COM4", a device path or
    // "sim:SOCKET") with the SDK selector (1 auto, 100 Zolk, 101 Tarq).
    static Outcome<std::unique_ptr<SdkSession>> OpenCamera(const std::string& port, ULONG selector);
    // The SDK without a camera: native picture files only.
    static Outcome<std::unique_ptr<SdkSession>> OpenOffline();
    ~SdkSession();
    SdkSession(const SdkSession&) = delete;
    SdkSession& operator=(const SdkSession&) = delete;

    KxCamera* camera() { return &camera_; }
    ULONG cameraType() const { return driver_.cameraType; }
    bool inBootMode() const { return bootMode_; }
    const std::string& ownerText() const { return owner_; }

    // Colour or grey, and the rotation; returns bytes per pixel.
    Outcome<int> ApplyRender(const RenderOptions& render);

    // A KxProgress that forwards to `progress` (null callback when empty)
    // and cancels on Ctrl-C. `totalBytes` scales transfer percentages.
    KxProgress ProgressRecord(const TransferProgress* progress, uint64_t totalBytes);

    // Maps an SDK result to the tool's error for `what`.
    static CliError Failure(const std::string& what, SHORT result);

  private:
    SdkSession() = default;
    KxDriver driver_{};
    KxCamera camera_{};
    char name_[64] = {};
    bool bootMode_ = false;
    bool cameraOpen_ = false;
    std::optional<RenderOptions> applied_;
    std::string owner_;
};

}  // namespace velmora::cli
