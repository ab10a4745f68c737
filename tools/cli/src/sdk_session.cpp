#include "sdk_session.h"

#include <cstdlib>
#include <cstring>
#include <vector>

#include "camera_probe.h"
#include "cancel_flag.h"
#include "kx_error_text.h"
#include "port_problem.h"

namespace velmora::cli {
namespace {

constexpr SHORT kSdkVersion = 162;

// The SDK's user value is 32 bits, too small for a pointer; the SDK reports
// on the thread that called it, and a batch conversion runs one file per
// thread, so each thread's active transfer lives here.
struct ActiveProgress {
    const TransferProgress* progress = nullptr;
    uint64_t totalBytes = 0;
};
thread_local ActiveProgress g_active;

LONG RelayProgress(ULONG stage, ULONG percent, const char* text, ULONG) {
    if (Interrupted()) return 0;
    if (!g_active.progress || !g_active.progress->report) return 1;
    bool transfer = text && (std::strcmp(text, KX_TEXT_TRANSFER_BEGIN) == 0 ||
                             std::strcmp(text, KX_TEXT_TRANSFER) == 0 ||
                             std::strcmp(text, KX_TEXT_TRANSFER_END) == 0);
    uint64_t total = transfer ? g_active.totalBytes : 0;
    int shown = stage == KX_STAGE_END ? 100 : static_cast<int>(percent);
    bool goOn = g_active.progress->report(shown, total * static_cast<uint64_t>(shown) / 100, total);
    return goOn && !Interrupted() ? 1 : 0;
}

// The SDK opens ports by number; a device path goes in as COM1 through the
// serial layer's mapping.
Outcome<SHORT> PortNumber(const std::string& port) {
    if (port.size() == 4 && port.compare(0, 3, "COM") == 0 && port[3] >= '1' && port[3] <= '4')
        return static_cast<SHORT>(port[3] - '0');
    if (port.empty() || port.compare(0, 3, "COM") == 0)
        return CliError{kExitUsage,
                        "bad port '" + port + "' (use COM1..COM4, a device path or sim:SOCKET)"};
    ::setenv("VELMORA_COM1", port.c_str(), 1);
    return SHORT{1};
}

std::vector<CameraModel> ModelsOf(ULONG selector) {
    if (selector == KX_SELECT_AUTOMATIC) return {CameraModel::kTarq, CameraModel::kZolk};
    if (selector == KX_SELECT_ZOLK) return {CameraModel::kZolk};
    return {CameraModel::kTarq};
}

}  // namespace

CliError SdkSession::Failure(const std::string& what, SHORT result) {
    if (result == KX_ERR_CANCELLED || Interrupted())
        return {kExitInterrupted, what + ": interrupted"};
    return {kExitCamera, what + ": " + KxErrorText(result)};
}

Outcome<std::unique_ptr<SdkSession>> SdkSession::OpenCamera(const std::string& port,
                                                            ULONG selector) {
    auto number = PortNumber(port);
    if (auto* error = std::get_if<CliError>(&number)) return *error;
    std::unique_ptr<SdkSession> session(new SdkSession);
    SHORT rc = KxOpenDriver(kSdkVersion, &session->driver_);
    if (rc != 0) return Failure("opening the camera SDK", rc);
    session->camera_.driver = &session->driver_;
    session->camera_.port = std::get<SHORT>(number);
    session->camera_.selector = selector;
    session->camera_.name = session->name_;
    rc = KxOpenCamera(&session->camera_);
    if (rc == KX_ERR_BOOT_MODE) {
        session->bootMode_ = true;
    } else if (rc != 0) {
        // The SDK tells only that no camera answered; the port says why.
        if (auto problem = PortOpenProblem(port); problem && rc != KX_ERR_CANCELLED)
            return *problem;
        // Nor whether a camera answered busy or refused: a probe asks again.
        if (rc != KX_ERR_CANCELLED && !Interrupted())
            for (CameraModel model : ModelsOf(selector))
                if (auto refusal = RefusingCamera(port, model)) return *refusal;
        return Failure("opening the camera on " + PortNames(port), rc);
    }
    session->cameraOpen_ = true;
    // "auto" has found its camera: from here on the session speaks to it as
    // that model, so that the model's own records are filled.
    if (selector == KX_SELECT_AUTOMATIC) session->camera_.selector = session->driver_.cameraType;
    session->owner_.assign(session->name_, strnlen(session->name_, sizeof session->name_));
    return session;
}

Outcome<std::unique_ptr<SdkSession>> SdkSession::OpenOffline() {
    std::unique_ptr<SdkSession> session(new SdkSession);
    SHORT rc = KxOpenDriver(kSdkVersion, &session->driver_);
    if (rc != 0) return Failure("opening the camera SDK", rc);
    session->camera_.driver = &session->driver_;
    session->camera_.port = 1;
    session->camera_.selector = KX_SELECT_TARQ_OFFLINE;
    session->camera_.name = session->name_;
    rc = KxOpenCamera(&session->camera_);
    if (rc != 0) return Failure("opening the camera SDK for files", rc);
    session->cameraOpen_ = true;
    return session;
}

SdkSession::~SdkSession() {
    if (cameraOpen_) KxCloseCamera(&camera_);
    if (driver_.driverOpen) KxCloseDriver(&driver_);
}

Outcome<int> SdkSession::ApplyRender(const RenderOptions& render) {
    int bytesPerPixel = render.grey ? 1 : 3;
    // The settings live in the SDK until changed; a run renders every
    // picture the same way, so they are set once.
    if (applied_ && applied_->grey == render.grey && applied_->rotation == render.rotation)
        return bytesPerPixel;
    KxImageProcessing settings{};
    SHORT rc = KxGetImageProcessing(&camera_, &settings);
    if (rc != 0) return Failure("reading the image-processing settings", rc);
    settings.colorMode = render.grey ? 0 : 1;
    settings.rotationEnabled = 1;
    settings.rotationCode = static_cast<ULONG>(render.rotation);
    settings.useDefaultDisplay = 0;
    rc = KxSetImageProcessing(&camera_, &settings);
    if (rc != 0) return Failure("setting the image-processing settings", rc);
    applied_ = render;
    return bytesPerPixel;
}

KxProgress SdkSession::ProgressRecord(const TransferProgress* progress, uint64_t totalBytes) {
    g_active = {progress, totalBytes};
    return KxProgress{RelayProgress, 0};
}

}  // namespace velmora::cli
