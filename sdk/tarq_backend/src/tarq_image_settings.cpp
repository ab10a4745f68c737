// The image-processing settings of a Tarq camera: colour mode, rotation and
// display characteristics, kept in the back-end state and the library.
#include <cstring>

#include "tarq_camera.h"
#include "tarq_result.h"
#include "tarq_selectors.h"
#include "tarq_state.h"

namespace velmora::tarq {
namespace {

constexpr ULONG kKeepColorMode = 3;
constexpr ULONG kHighestRotationCode = 4;
constexpr int kWhiteTemperature = 7;  // eighth display value

int16_t ApplyDisplay(TarqState& state, const KxImageProcessing& requested) {
    IpContext* context = state.context.get();
    IpResult result = IP_OK;
    if (requested.useDefaultDisplay == 1) {
        result = IpInitDisplayCharacteristics(context);
        if (result == IP_OK) result = IpCalculateColorTables(context);
        if (result == IP_OK) {
            IpDisplayCharacteristics display{};
            result = IpGetDisplayCharacteristics(context, &display);
            if (result == IP_OK) std::memcpy(state.settings->display, &display, sizeof display);
        }
    } else {
        if (requested.display[kWhiteTemperature] < 0.0) return KX_ERR_PARAMETER;
        std::memcpy(state.settings->display, requested.display, sizeof requested.display);
        IpDisplayCharacteristics display{};
        std::memcpy(&display, requested.display, sizeof display);
        result = IpSetDisplayCharacteristics(context, &display);
        if (result == IP_OK) result = IpCalculateColorTables(context);
    }
    return MapImagingResult(result);
}

}  // namespace

static_assert(sizeof(IpDisplayCharacteristics) == sizeof(KxImageProcessing{}.display));

int16_t TarqSetImageProcessingOp(KxCamera& camera, const KxImageProcessing& requested) {
    if (!ServesSelector(TarqOperation::kImageProcessing, camera.selector)) {
        return KX_ERR_UNSUPPORTED;
    }
    TarqState& state = *StateOf(camera);
    KxImageProcessing& stored = *state.settings;
    if (requested.colorMode == 0 || requested.colorMode == 1) {
        state.layout->outputFormat = requested.colorMode == 0 ? IP_FORMAT_GREY : IP_FORMAT_BGR;
        stored.colorMode = requested.colorMode;
    } else if (requested.colorMode != kKeepColorMode) {
        return KX_ERR_PARAMETER;
    }
    if (requested.rotationCode > kHighestRotationCode) return KX_ERR_PARAMETER;
    state.layout->orientation = requested.rotationCode;
    stored.rotationEnabled = requested.rotationEnabled;
    stored.rotationCode = requested.rotationCode;
    stored.useDefaultDisplay = requested.useDefaultDisplay;
    return ApplyDisplay(state, requested);
}

int16_t TarqGetImageProcessingOp(KxCamera& camera, KxImageProcessing& out) {
    if (!ServesSelector(TarqOperation::kImageProcessing, camera.selector)) {
        return KX_ERR_UNSUPPORTED;
    }
    TarqState& state = *StateOf(camera);
    KxImageProcessing& stored = *state.settings;
    if (state.layout->outputFormat == IP_FORMAT_GREY) {
        stored.colorMode = 0;
        out.colorMode = 0;
    } else {
        out.colorMode = stored.colorMode == 1 ? 1 : kKeepColorMode;
    }
    out.rotationEnabled = stored.rotationEnabled;
    out.rotationCode = stored.rotationCode;
    out.useDefaultDisplay = stored.useDefaultDisplay;
    std::memcpy(out.display, stored.display, sizeof out.display);
    return KX_OK;
}

}  // namespace velmora::tarq
