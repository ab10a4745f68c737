// The Wemb camera through its own protocol library. It keeps no native
// files and offers no settings: pictures, thumbnails and the count.
#pragma once

#include <memory>
#include <string>

#include "camera_source.h"
#include "velmora/serial_port.h"

namespace velmora::cli {

// What the camera cannot do is answered with Unsupported right here, without any traffic on the
// port. A new operation in the base class needs the same decision: a real transfer or a refusal.
class WembCameraSource final : public CameraSource {
  public:
    // The only way to get an object from outside, as the constructor is private. On failure the
    // caller gets the error and no object.
    static Outcome<std::unique_ptr<CameraSource>> Open(const std::string& port);
    ~WembCameraSource() override;

    Outcome<CameraStatus> Status() override;

    const char* Kind() const override { return "wemb"; }
    Outcome<int> PictureCount() override;
    Outcome<PictureSummary> Describe(int number) override;
    Outcome<DecodedPicture> FetchPicture(int number, const RenderOptions& render,
                                         const TransferProgress& progress) override;
    Outcome<DecodedPicture> FetchThumbnail(int number, const RenderOptions& render) override;
    Outcome<std::vector<uint8_t>> FetchNativeFile(int, const TransferProgress&) override {
        return Unsupported("the native picture file");
    }
    Outcome<DecodedPicture> DecodeNativeFile(int, std::vector<uint8_t>&,
                                             const RenderOptions&) override {
        return Unsupported("the native picture file");
    }
    Outcome<Done> Delete(const std::string&) override { return Unsupported("deleting"); }
    // Has to agree with Delete above, which refuses every request: a caller that asks here first
    // learns that no picture can leave this camera.
    DeleteReach Deletes() const override { return DeleteReach::kNone; }
    Outcome<PictureSummary> TakePicture() override { return Unsupported("taking a picture"); }
    Outcome<ConfigValues> ReadConfig() override { return Unsupported("reading settings"); }
    Outcome<Done> WriteConfig(const ConfigValues&) override {
        return Unsupported("changing settings");
    }
    Outcome<Done> LoadFirmware(const std::vector<uint8_t>&, const TransferProgress&) override {
        return Unsupported("loading firmware");
    }

  private:
    explicit WembCameraSource(std::unique_ptr<SerialPort> port) : port_(std::move(port)) {}
    // Owned for the object's whole life. The methods and the destructor dereference it without a
    // check, so it must never be null; Open constructs the object only after a successful connect.
    std::unique_ptr<SerialPort> port_;
};

}  // namespace velmora::cli
