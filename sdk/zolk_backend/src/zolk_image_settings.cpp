// The image-processing settings of a Zolk camera: colour mode, rotation and
// display characteristics, kept in the back-end state and the library.
#include <cstring>

#include "zolk_camera.h"

namespace velmora::zolk {
namespace {

constexpr ULONG kReportedOtherMode = 3;

SHORT ApplyDisplay(ZolkState& state, const KxImageProcessing& requested) {
    IpContext* context = state.context.get();
    IpDisplayCharacteristics display{};
    if (requested.useDefaultDisplay == 1) {
        IpResult result = IpInitDisplayCharacteristics(context);
        if (result == IP_OK) result = IpCalculateColorTables(context);
        if (result == IP_OK) result = IpGetDisplayCharacteristics(context, &display);
        if (result == IP_OK) std::memcpy(state.settings->display, &display, sizeof display);
        return ZolkImagingError(result);
    }
    std::memcpy(state.settings->display, requested.display, sizeof requested.display);
    std::memcpy(&display, requested.display, sizeof display);
    IpResult result = IpSetDisplayCharacteristics(context, &display);
    if (result == IP_OK) result = IpCalculateColorTables(context);
    return ZolkImagingError(result);
}

}  // namespace

SHORT ZolkGetImageProcessingOp(KxCamera& camera, KxImageProcessing& out) {
    ZolkState& state = *StateOf(camera);
    KxImageProcessing& stored = *state.settings;
    if (state.layout->outputFormat == IP_FORMAT_GREY) {
        stored.colorMode = 0;
        out.colorMode = 0;
    } else {
        out.colorMode = stored.colorMode == 1 ? 1 : kReportedOtherMode;
    }
    out.rotationEnabled = stored.rotationEnabled;
    out.rotationCode = stored.rotationCode;
    out.useDefaultDisplay = stored.useDefaultDisplay;
    std::memcpy(out.display, stored.display, sizeof out.display);
    return KX_OK;
}

SHORT ZolkSetImageProcessingOp(KxCamera& camera, const KxImageProcessing& in) {
    ZolkState& state = *StateOf(camera);
    KxImageProcessing& stored = *state.settings;
    if (in.colorMode > 1) return KX_ERR_PARAMETER;
    // The record's own limits (rotation code 0..4, a white point that is not
    // negative) hold for every back end.
    if (in.rotationCode > 4) return KX_ERR_PARAMETER;
    if (in.useDefaultDisplay != 1 && in.display[7] < 0.0) return KX_ERR_PARAMETER;
    state.layout->outputFormat = in.colorMode == 0 ? IP_FORMAT_GREY : IP_FORMAT_BGR;
    stored.colorMode = in.colorMode;
    stored.rotationEnabled = in.rotationEnabled;
    stored.rotationCode = in.rotationCode;
    state.layout->orientation = in.rotationCode;
    stored.useDefaultDisplay = in.useDefaultDisplay;
    return ApplyDisplay(state, in);
}

}  // namespace velmora::zolk
