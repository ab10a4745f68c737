// KxLoadFirmware for the Zolk camera: the file checks, the loader entry and
// the download.
#include "zolk_camera.h"
#include "zolk_firmware_file.h"

namespace velmora::zolk {
namespace {

constexpr uint32_t kCommandPauseMs = 100;

}  // namespace

SHORT ZolkLoadFirmware(KxCamera& camera, std::span<const uint8_t> file,
                       const KxProgress& progress) {
    if (camera.driver->cameraType != KX_CAMERA_TYPE_ZOLK) return KX_ERR_UNSUPPORTED;
    if (file.data() == nullptr) return KX_ERR_PARAMETER;
    // A file too short for its own image is refused before anything is
    // sent; a table count of 0 is refused by the download itself.
    if (!FirmwareFileComplete(file)) return KX_ERR_PARAMETER;
    if (!FirmwareFileValid(file)) return KX_ERR_BAD_FIRMWARE;
    ZolkState& state = *StateOf(camera);
    const SHORT linked = ZolkEnsureLink(state, true);
    if (linked != KX_OK && linked != KX_ERR_NEEDS_FIRMWARE) return linked;
    ZolkCalls calls = state.Calls();
    if (linked == KX_ERR_NEEDS_FIRMWARE) {
        if (ZolkInternalStatus status = ZolkEnterDownload(calls); status != kStatusOk) {
            return ZolkStatusToError(status);
        }
        calls.link.Sleep(kCommandPauseMs);
    } else {
        uint32_t idNumber = 0;
        if (ZolkInternalStatus status = ZolkGetIdNumber(calls, &idNumber); status != kStatusOk) {
            return ZolkStatusToError(status);
        }
        if (ZolkInternalStatus status = ZolkEnterDownload(calls); status != kStatusOk) {
            return ZolkStatusToError(status);
        }
        calls.link.Sleep(kCommandPauseMs);
        ZolkIdent ident;
        if (ZolkInternalStatus status = ZolkGetIdent(calls, &ident); status != kStatusOk) {
            return ZolkStatusToError(status);
        }
        if (ident.programCode != kLoaderProgramCode) return KX_ERR_COMMUNICATION;
    }
    return ZolkStatusToError(ZolkDownload(calls, ZolkFirmware{file, &progress}));
}

}  // namespace velmora::zolk
