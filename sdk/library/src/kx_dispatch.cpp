#include "kx_dispatch.h"

#include "tarq_backend.h"
#include "zolk_backend.h"

namespace velmora::sdk {
namespace {

bool ZolkServes(ZolkSelectors zolk, ULONG selector) {
    switch (zolk) {
        case ZolkSelectors::kAny:
            return true;
        case ZolkSelectors::kConnected:
            return selector == KX_SELECT_AUTOMATIC || selector == KX_SELECT_ZOLK;
        case ZolkSelectors::kConnectedOrNone:
            return selector == KX_SELECT_TARQ_OFFLINE || selector == KX_SELECT_AUTOMATIC ||
                   selector == KX_SELECT_ZOLK;
        case ZolkSelectors::kNever:
            return false;
    }
    return false;
}

}  // namespace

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
    if (backend == nullptr || (type == KX_CAMERA_TYPE_ZOLK && !ZolkServes(zolk, camera.selector))) {
        *result = KX_ERR_UNSUPPORTED;
        return nullptr;
    }
    return backend;
}

}  // namespace velmora::sdk
