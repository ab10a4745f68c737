/*
 * Translates link results and image library results into SDK codes with two functions that keep no
 * state.
 */
#include "tarq_result.h"

#include "tarq.h"

namespace velmora::tarq {

SHORT MapLinkResult(TarqResult result) {
    switch (result) {
        case kTarqOk:
            return KX_OK;
        case kTarqInvalid:
            return KX_ERR_PARAMETER;
        case kTarqNoMemory:
            return KX_ERR_NO_MEMORY;
        case kTarqCancelled:
            return KX_ERR_CANCELLED;
        default:
            // The range test relies on the enumerators' numbers: kTarqChecksum (6) becomes a
            // communication error, while kTarqVerifyFailed (11) and kTarqBusy (12) fall outside 3
            // to 8 and become internal errors.
            return result >= kTarqRefused && result <= kTarqDevice ? KX_ERR_COMMUNICATION
                                                                   : KX_ERR_INTERNAL;
    }
}

SHORT MapImagingResult(int result) {
    constexpr int kImagingOutOfMemory = -620;
    if (result == 0) return KX_OK;
    return result == kImagingOutOfMemory ? KX_ERR_NO_MEMORY : KX_ERR_IMAGE_PROCESSING;
}

}  // namespace velmora::tarq
