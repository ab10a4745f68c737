// What the commands need of a camera, whatever its model: the SDK serves the
// Tarq and Zolk cameras, the Wemb library the Wemb camera.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "cli_error.h"
#include "decoded_picture.h"

namespace velmora::cli {

struct CameraTime {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;  // month 1..12
};

struct CameraStatus {
    std::string model;
    std::optional<CameraTime> clock;
    int pictures = 0;
    std::optional<int> picturesLeft;
    std::optional<int> batteryPercent;
    std::optional<bool> cardInserted;
    std::optional<int> cardPictures;
    std::string owner;                // bytes as the camera sends them
    std::string ownerName = "owner";  // the Zolk camera has an identification number instead
};

struct PictureSummary {
    int number = 0;
    uint32_t width = 0, height = 0;
    std::optional<CameraTime> taken;
    std::optional<uint32_t> nativeSize;
    std::optional<int> quality;
};

// Percent 0..100 and bytes moved so far (0 when unknown); false cancels.
struct TransferProgress {
    std::function<bool(int percent, uint64_t bytes, uint64_t totalBytes)> report;
};

// Rendering choices for decoded pictures.
struct RenderOptions {
    bool grey = false;
    int rotation = 4;  // 0..3 quarter turns, 4 as recorded in the picture
};

template <typename T>
using Outcome = std::variant<T, CliError>;
struct Done {};

// Settings a user changes, by name; the model says which it knows.
using ConfigValues = std::vector<std::pair<std::string, std::string>>;

// Which pictures a camera can delete on its own: none, all at once, or all
// and the last one.
enum class DeleteReach { kNone, kAllOnly, kLastOrAll };

class CameraSource {
  public:
    virtual ~CameraSource() = default;
    virtual Outcome<CameraStatus> Status() = 0;
    virtual Outcome<int> PictureCount() = 0;
    virtual Outcome<PictureSummary> Describe(int number) = 0;
    virtual Outcome<DecodedPicture> FetchPicture(int number, const RenderOptions& render,
                                                 const TransferProgress& progress) = 0;
    virtual Outcome<DecodedPicture> FetchThumbnail(int number, const RenderOptions& render) = 0;
    // The native picture file, where the model has one.
    virtual Outcome<std::vector<uint8_t>> FetchNativeFile(int number,
                                                          const TransferProgress& progress) = 0;
    // The picture of a native file this camera sent, decoded here without
    // another transfer.
    virtual Outcome<DecodedPicture> DecodeNativeFile(int number, std::vector<uint8_t>& file,
                                                     const RenderOptions& render) = 0;
    virtual Outcome<Done> Delete(const std::string& which) = 0;
    virtual DeleteReach Deletes() const = 0;
    virtual Outcome<PictureSummary> TakePicture() = 0;
    virtual Outcome<ConfigValues> ReadConfig() = 0;
    virtual Outcome<Done> WriteConfig(const ConfigValues& changes) = 0;
    virtual Outcome<Done> LoadFirmware(const std::vector<uint8_t>& image,
                                       const TransferProgress& progress) = 0;
    // The model as -c names it: "tarq", "zolk" or "wemb".
    virtual const char* Kind() const = 0;
};

inline CliError Unsupported(const std::string& what) {
    return {kExitCamera, what + " is not supported by this camera"};
}

}  // namespace velmora::cli
