/*
 * Folds errno values into the serial services' error numbers; no input gives 0, so a failure
 * cannot pass for success.
 */
#include "serial_error.h"

#include <cerrno>

namespace velmora {

APIRET SerialErrorFromErrno(int error) {
    switch (error) {
        case 0:
            return kSerialErrorGeneralFailure;  // a failure without a cause is still one
        case ENOENT:
        // Connecting to a Unix socket file that nobody listens on gives this error, so it counts
        // as a missing device.
        case ECONNREFUSED:
            return kSerialErrorFileNotFound;
        case ENOTDIR:
        case ENAMETOOLONG:
            return kSerialErrorPathNotFound;
        case EACCES:
        case EPERM:
            return kSerialErrorAccessDenied;
        case EBUSY:
            return kSerialErrorSharingViolation;
        case EINVAL:
            return kSerialErrorInvalidParameter;
        case ENOTTY:
        case EISDIR:
        case ENXIO:
        case ENODEV:
            return kSerialErrorOpenFailed;
        default:
            return kSerialErrorGeneralFailure;
    }
}

}  // namespace velmora
