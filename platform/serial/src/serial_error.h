// Result values of the serial services. The links only test for non-zero;
// the values follow the host's error numbers so that logs read familiar.
#pragma once

#include "velmora/os_types.h"

namespace velmora {

constexpr APIRET kSerialOk = 0;
constexpr APIRET kSerialErrorFileNotFound = 2;
constexpr APIRET kSerialErrorPathNotFound = 3;
constexpr APIRET kSerialErrorAccessDenied = 5;
constexpr APIRET kSerialErrorGeneralFailure = 31;
constexpr APIRET kSerialErrorSharingViolation = 32;
constexpr APIRET kSerialErrorInvalidParameter = 87;
constexpr APIRET kSerialErrorOpenFailed = 110;

APIRET SerialErrorFromErrno(int error);

}  // namespace velmora
