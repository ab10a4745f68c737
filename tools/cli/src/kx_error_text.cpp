/*
 * Maps the result codes of the camera SDK to short English phrases, with one switch and no state.
 */
#include "kx_error_text.h"

#include "tarq.h"

namespace velmora::cli {

// The phrases carry no file name and no full stop, so the caller has to add what the failure was
// about. Success has no phrase of its own: the callers in native_files.cpp compare the result with
// 0 first.
std::string KxErrorText(int result) {
    switch (result) {
        case KX_ERR_PARAMETER:
            return "invalid argument or malformed data";
        case KX_ERR_NOT_OPEN:
            return "camera not open";
        case KX_ERR_NO_CAMERA:
            return "no camera answered on the port";
        case KX_ERR_UNSUPPORTED:
            return "not supported by this camera";
        case KX_ERR_CANCELLED:
            return "cancelled";
        case KX_ERR_NO_CARD:
            return "no memory card in the camera";
        case KX_ERR_COMMUNICATION:
            return "communication with the camera failed";
        case KX_ERR_IMAGE_PROCESSING:
            return "the picture could not be decoded";
        case KX_ERR_BAD_FIRMWARE:
            return "not a valid firmware image for this camera";
        case KX_ERR_NO_MEMORY:
            return "out of memory";
        case KX_ERR_NOT_READY:
            return "camera not ready";
        case KX_ERR_BOOT_HANDSHAKE:
            return "the camera did not complete the boot handshake";
        case KX_ERR_ALREADY_OPEN:
            return "camera already open";
        // Both codes share one text because the way out is the same for the user: load firmware
        // with the command named here.
        case KX_ERR_NEEDS_FIRMWARE:
        case KX_ERR_BOOT_MODE:
            return "the camera is in boot mode and needs firmware (use: firmware FILE --yes)";
        case KX_ERR_VERSION:
            return "SDK interface version mismatch";
        case KX_ERR_INTERNAL:
            // The code the SDK gives a camera that answers "busy", too.
            return "the camera is busy or gave an unexpected answer (try again)";
        case KX_ERR_NOT_ACCEPTED:
            return "the camera did not accept the settings";
        case KX_ERR_MEMORY_FULL:
            return "no room left in the camera";
        case KX_ERR_NOT_IMPLEMENTED:
            return "not implemented";
        // A code without a case keeps its number in the text, so that it can still be looked up. A
        // code newly added to the SDK header lands here until it gets its own case.
        default:
            return "camera SDK error " + std::to_string(result);
    }
}

}  // namespace velmora::cli
