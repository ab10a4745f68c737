// The image-processing settings of a Tarq camera: colour mode, rotation and
// display characteristics, kept in the back-end state and the library.
#include "image_settings.h"
#include "tarq_camera.h"
#include "tarq_result.h"
#include "tarq_selectors.h"
#include "tarq_state.h"

namespace velmora::tarq {
namespace {

// Leaves the stored mode and the output format as they are; 2 and values above 3 are refused.
constexpr ULONG kKeepColorMode = 3;
constexpr ULONG kHighestRotationCode = 4;
constexpr int kWhiteTemperature = 7;  // eighth display value

}  // namespace

SHORT TarqSetImageProcessingOp(KxCamera& camera, const KxImageProcessing& requested) {
    if (!ServesSelector(TarqOperation::kImageProcessing, camera.selector)) {
        return KX_ERR_UNSUPPORTED;
    }
    TarqState& state = *StateOf(camera);
    KxImageProcessing& stored = *state.settings;
    if (requested.colorMode == 0 || requested.colorMode == 1) {
        // The library's output format and the stored mode change together, since TarqDecode sizes
        // its rows from the stored mode while the library converts by the layout.
        state.layout->outputFormat = requested.colorMode == 0 ? IP_FORMAT_GREY : IP_FORMAT_BGR;
        stored.colorMode = requested.colorMode;
    } else if (requested.colorMode != kKeepColorMode) {
        return KX_ERR_PARAMETER;
    }
    if (requested.rotationCode > kHighestRotationCode) return KX_ERR_PARAMETER;
    // May be 4, the picture's recorded rotation. TarqDecode resolves that code for the length of a
    // decode and then puts this value back.
    state.layout->orientation = requested.rotationCode;
    stored.rotationEnabled = requested.rotationEnabled;
    stored.rotationCode = requested.rotationCode;
    stored.useDefaultDisplay = requested.useDefaultDisplay;
    // With the default display selected, the caller's value at this index is not checked;
    // otherwise a negative one is refused, while zero passes.
    if (requested.useDefaultDisplay != 1 && requested.display[kWhiteTemperature] < 0.0) {
        return KX_ERR_PARAMETER;
    }
    return MapImagingResult(native::ApplyDisplaySettings(state.context.get(), stored, requested));
}

SHORT TarqGetImageProcessingOp(KxCamera& camera, KxImageProcessing& out) {
    if (!ServesSelector(TarqOperation::kImageProcessing, camera.selector)) {
        return KX_ERR_UNSUPPORTED;
    }
    TarqState& state = *StateOf(camera);
    native::ReportImageSettings(*state.layout, *state.settings, out);
    return KX_OK;
}

}  // namespace velmora::tarq
