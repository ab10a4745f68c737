/*
 * Maps a driver's camera type to its back end; BackendFor adds the Zolk selector test, which
 * callers of BackendOfType go without.
 */
#include "kx_dispatch.h"

#include "tarq_backend.h"
#include "zolk_backend.h"

namespace velmora::sdk {

KxBackend* BackendOfType(ULONG cameraType) {
    switch (cameraType) {
        case KX_CAMERA_TYPE_TARQ:
            return &tarq::TarqBackend();
        case KX_CAMERA_TYPE_ZOLK:
            return &zolk::ZolkBackend();
        default:
            return nullptr;
    }
}

KxBackend* BackendFor(const KxCamera& camera, ZolkSelectors zolk, SHORT* result) {
    const ULONG type = camera.driver->cameraType;
    KxBackend* backend = BackendOfType(type);
    // *result is written only on refusal. The driver pointer is used untested, so the camera
    // checks must come first.
    if (backend == nullptr ||
        (type == KX_CAMERA_TYPE_ZOLK && !zolk::ServesSelector(zolk, camera.selector))) {
        *result = KX_ERR_UNSUPPORTED;
        return nullptr;
    }
    return backend;
}

}  // namespace velmora::sdk
