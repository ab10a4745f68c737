/*
 * Adapts the Wemb protocol library to the CameraSource interface the commands work with. Open
 * connects the serial port and hands it to the new object, which keeps it for the count and the
 * transfers until the destructor closes the camera. Failed library results become a CliError
 * through WembFailure, while delivered pixels pass through Rows, which refuses a buffer that does
 * not fit the picture's dimensions.
 */
#include "wemb_camera_source.h"

#include "cancel_flag.h"
#include "port_problem.h"
#include "velmora/wemb_camera.h"
#include "velmora/wemb_format.h"

namespace velmora::cli {
namespace {

CliError WembFailure(const std::string& what, WembResult result) {
    // The interrupt flag is asked as well as the result, so a Ctrl-C that shows up as some other
    // library error still ends the run as interrupted and not as a camera failure.
    if (result == WembResult::kCancelled || Interrupted())
        return {kExitInterrupted, what + ": interrupted"};
    return {kExitCamera, what + ": " + WembResultText(result)};
}

// The library delivers bottom-up blue-green-red rows of a fixed size.
Outcome<DecodedPicture> Rows(std::vector<uint8_t> pixels, uint32_t width, uint32_t height) {
    auto picture =
        DecodedPicture::FromRows(std::move(pixels), width, height, 3, RowOrder::kBottomUp);
    if (!picture) return CliError{kExitCamera, "decoded picture has an unexpected size"};
    return std::move(*picture);
}

}  // namespace

Outcome<std::unique_ptr<CameraSource>> WembCameraSource::Open(const std::string& port) {
    WembResult result = WembResult::kOk;
    auto serial = WembConnect(port, &result);
    // A port error is looked into for its exact cause first; without one, the general message
    // below is used.
    if (!serial && result == WembResult::kPortError)
        if (auto problem = PortOpenProblem(port)) return *problem;
    if (!serial) return WembFailure("opening the Wemb camera on " + PortNames(port), result);
    return std::unique_ptr<CameraSource>(new WembCameraSource(std::move(serial)));
}

WembCameraSource::~WembCameraSource() {
    WembCloseCamera(*port_);
}

Outcome<CameraStatus> WembCameraSource::Status() {
    auto count = PictureCount();
    if (auto* error = std::get_if<CliError>(&count)) return *error;
    CameraStatus status;
    status.model = "Wemb";
    status.pictures = std::get<int>(count);
    return status;
}

Outcome<int> WembCameraSource::PictureCount() {
    int count = WembReadPictureCount(*port_);
    // Zero is a valid count of an empty camera; only a negative one means failure.
    if (count < 0) return CliError{kExitCamera, "the Wemb camera did not tell its picture count"};
    return count;
}

Outcome<PictureSummary> WembCameraSource::Describe(int number) {
    PictureSummary summary;
    summary.number = number;
    summary.width = kWembPictureWidth;
    summary.height = kWembPictureHeight;
    return summary;
}

// --grey and --rotate are refused before the camera is opened: the Wemb
// camera only delivers colour pictures in the recorded orientation.
Outcome<DecodedPicture> WembCameraSource::FetchPicture(int number, const RenderOptions&,
                                                       const TransferProgress& progress) {
    std::vector<uint8_t> pixels(kWembPictureBytes);
    // The interrupt is checked before the caller's callback, and a missing callback counts as "go
    // on". The byte counts are passed as 0, as only a percentage is known here.
    auto report = [&](int percent) {
        if (Interrupted()) return false;
        return !progress.report || progress.report(percent, 0, 0);
    };
    bool endedEarly = false;
    WembResult result = WembFetchPicture(*port_, number, pixels, report, &endedEarly);
    if (result != WembResult::kOk) return WembFailure("picture " + std::to_string(number), result);
    auto picture = Rows(std::move(pixels), kWembPictureWidth, kWembPictureHeight);
    // A picture cut short is still returned as a success and only marked. The pointer is null when
    // Rows gave an error, which then passes through unchanged.
    if (auto* rows = std::get_if<DecodedPicture>(&picture); rows && endedEarly)
        rows->NoteDataEndedEarly();
    return picture;
}

Outcome<DecodedPicture> WembCameraSource::FetchThumbnail(int number, const RenderOptions&) {
    std::vector<uint8_t> pixels(kWembThumbnailBytes);
    WembResult result = WembFetchThumbnail(*port_, number, pixels);
    if (result != WembResult::kOk)
        return WembFailure("thumbnail " + std::to_string(number), result);
    return Rows(std::move(pixels), kWembThumbnailWidth, kWembThumbnailHeight);
}

}  // namespace velmora::cli
