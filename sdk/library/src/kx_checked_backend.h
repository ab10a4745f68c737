// The common start of a camera export: the camera checks of its form, then
// the back end for its Zolk selectors.
#ifndef KX_CHECKED_BACKEND_H
#define KX_CHECKED_BACKEND_H

#include "kx_checks.h"
#include "kx_dispatch.h"

namespace velmora::sdk {

inline KxBackend* CheckedBackend(KxCamera* camera, ZolkSelectors zolk, SHORT* result,
                                 CheckForm form = CheckForm::kWrite) {
    *result = CameraChecks(camera, form);
    return *result == KX_OK ? BackendFor(*camera, zolk, result) : nullptr;
}

}  // namespace velmora::sdk

#endif
