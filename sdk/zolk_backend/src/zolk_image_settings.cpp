// The image-processing settings of a Zolk camera: colour mode, rotation and
// display characteristics, kept in the back-end state and the library.
#include "image_settings.h"
#include "zolk_camera.h"

namespace velmora::zolk {

SHORT ZolkGetImageProcessingOp(KxCamera& camera, KxImageProcessing& out) {
    ZolkState& state = *StateOf(camera);
    native::ReportImageSettings(*state.layout, *state.settings, out);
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
    return ZolkImagingError(native::ApplyDisplaySettings(state.context.get(), stored, in));
}

}  // namespace velmora::zolk
