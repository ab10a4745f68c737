// Opening and closing drivers and cameras.
#include <cstring>

#include "kx_checks.h"
#include "kx_dispatch.h"
#include "kx_export_guard.h"
#include "kx_record_access.h"
#include "tarq.h"

using namespace velmora::sdk;

namespace {

constexpr SHORT kLowestPort = 1;
constexpr SHORT kHighestPort = 4;

// A port outside COM1..COM4 becomes COM1, written back for the caller.
void ApplyPortRule(KxCamera& camera) {
    if (camera.port < kLowestPort || camera.port > kHighestPort) camera.port = kLowestPort;
}

// Stores the camera type before the back end's Open runs, and nothing here takes it back if Open
// fails. The offline selector stores KX_CAMERA_TYPE_NONE but is still served by the Tarq back end,
// so the lookup never yields null for the three types passed in.
SHORT OpenWith(KxCamera& camera, ULONG cameraType) {
    camera.driver->cameraType = cameraType;
    ApplyPortRule(camera);
    KxBackend* backend =
        BackendOfType(cameraType == KX_CAMERA_TYPE_NONE ? KX_CAMERA_TYPE_TARQ : cameraType);
    return backend->Open(camera);
}

}  // namespace

SHORT KxOpenDriver(SHORT version, KxDriver* driver) {
    return GuardedExport([&]() -> SHORT {
        // Tested before the record is touched, so a caller with another version keeps its record
        // unchanged.
        if (version != KX_INTERFACE_VERSION) return KX_ERR_VERSION;
        if (!Writable(driver, sizeof *driver)) return KX_ERR_PARAMETER;
        // Only the value 1 counts as open, since a new record may hold leftover bytes; the
        // assignment below then replaces all of it.
        if (driver->driverOpen == 1) return KX_ERR_ALREADY_OPEN;
        *driver = KxDriver{KX_CAMERA_TYPE_TARQ, 1, 0, 0};
        return KX_OK;
    });
}

SHORT KxCloseDriver(KxDriver* driver) {
    return GuardedExport([&]() -> SHORT {
        if (!Writable(driver, sizeof *driver)) return KX_ERR_PARAMETER;
        // Both cases share one code: a camera still open on this driver, and a driver that is not
        // open.
        if (driver->cameraOpen == 1 || driver->driverOpen == 0) return KX_ERR_NOT_OPEN;
        // Clearing the record also clears driverOpen, so a second close is refused.
        std::memset(driver, 0, sizeof *driver);
        return KX_OK;
    });
}

SHORT KxOpenCamera(KxCamera* camera) {
    return GuardedExport([&]() -> SHORT {
        if (!Writable(camera, sizeof *camera) || !Writable(camera->driver, sizeof(KxDriver)) ||
            camera->name == nullptr) {
            return KX_ERR_PARAMETER;
        }
        KxDriver& driver = *camera->driver;
        if (driver.driverOpen == 0) return KX_ERR_NOT_READY;
        if (driver.cameraOpen == 1) return KX_ERR_ALREADY_OPEN;
        switch (camera->selector) {
            case KX_SELECT_TARQ_OFFLINE:
                return OpenWith(*camera, KX_CAMERA_TYPE_NONE);
            case KX_SELECT_TARQ_REDUCED:
            case KX_SELECT_TARQ:
                return OpenWith(*camera, KX_CAMERA_TYPE_TARQ);
            case KX_SELECT_AUTOMATIC: {
                // The first attempt may change the port: a given 7 becomes 1 in ApplyPortRule.
                // Putting 7 back lets the second attempt start from the caller's own value.
                const SHORT port = camera->port;
                const SHORT tarq = OpenWith(*camera, KX_CAMERA_TYPE_TARQ);
                // A Tarq camera in boot mode is open on this record: it is
                // reported, never handed on to a second attempt.
                if (tarq == KX_OK || tarq == KX_ERR_BOOT_MODE) return tarq;
                camera->port = port;
                return OpenWith(*camera, KX_CAMERA_TYPE_ZOLK);
            }
            case KX_SELECT_ZOLK:
                return OpenWith(*camera, KX_CAMERA_TYPE_ZOLK);
            default:
                return KX_ERR_UNSUPPORTED;
        }
    });
}

SHORT KxCloseCamera(KxCamera* camera) {
    return GuardedExport([&]() -> SHORT {
        // Much like the write form of CameraChecks, but without the firmware test, so a camera
        // waiting for firmware can still be closed. A camera that is not open also gets its own
        // code, KX_ERR_NOT_OPEN, instead of KX_ERR_NOT_READY.
        if (!Writable(camera, sizeof *camera) || camera->driver == nullptr ||
            camera->backend == nullptr || !Writable(camera->driver, sizeof(KxDriver))) {
            return KX_ERR_PARAMETER;
        }
        if (camera->driver->driverOpen == 0) return KX_ERR_NOT_READY;
        if (camera->driver->cameraOpen == 0) return KX_ERR_NOT_OPEN;
        SHORT result = KX_OK;
        KxBackend* backend = BackendFor(*camera, ZolkSelectors::kAny, &result);
        return backend != nullptr ? backend->Close(*camera) : result;
    });
}
