// Status, settings, reset, taking and deleting pictures, firmware.
#include "kx_checked_backend.h"
#include "kx_export_guard.h"
#include "kx_model_record.h"
#include "kx_record_access.h"
#include "tarq.h"
#include "velmora/kernel.h"

using namespace velmora::sdk;

SHORT KxGetStatus(KxCamera* camera, KxStatus* status, void* detail) {
    return WithBackend(camera, ZolkSelectors::kConnected, [&](KxBackend& backend) -> SHORT {
        // Built inside the callback because it dereferences camera. The selector decides which
        // layout detail has, hence the two sizes: 58 bytes for Tarq, 10 for Zolk.
        const ModelRecord statusDetail(*camera, detail, sizeof(KxStatusDetail),
                                       sizeof(KxZolkStatusDetail));
        if (OptionalWritable(status, sizeof *status) != KX_OK || !statusDetail.Writable()) {
            return KX_ERR_PARAMETER;
        }
        return backend.GetStatus(*camera, status, statusDetail.ForBackend());
    });
}

SHORT KxGetConfig(KxCamera* camera, KxClockConfig* clockConfig, void* cameraConfig) {
    return WithBackend(camera, ZolkSelectors::kConnected, [&](KxBackend& backend) -> SHORT {
        const ModelRecord config(*camera, cameraConfig, sizeof(KxCameraConfig),
                                 sizeof(KxZolkCameraConfig));
        // Only the KxClockConfig record itself is tested here; the owner pointer inside it goes to
        // the back end as given.
        if (OptionalWritable(clockConfig, sizeof *clockConfig) != KX_OK || !config.Writable()) {
            return KX_ERR_PARAMETER;
        }
        return backend.GetConfig(*camera, clockConfig, config.ForBackend());
    });
}

SHORT KxSetConfig(KxCamera* camera, KxClockConfig* clockConfig, void* cameraConfig) {
    return WithBackend(camera, ZolkSelectors::kConnected, [&](KxBackend& backend) -> SHORT {
        const ModelRecord config(*camera, cameraConfig, sizeof(KxCameraConfig),
                                 sizeof(KxZolkCameraConfig));
        // Data flows from the caller here, so the records need only be readable, where KxGetConfig
        // needs them writable.
        if (OptionalReadable(clockConfig, sizeof *clockConfig) != KX_OK || !config.Readable()) {
            return KX_ERR_PARAMETER;
        }
        return backend.SetConfig(*camera, clockConfig, config.ForBackend());
    });
}

SHORT KxResetCamera(KxCamera* camera) {
    return WithBackend(camera, ZolkSelectors::kConnected,
                       [&](KxBackend& backend) { return backend.Reset(*camera); });
}

SHORT KxGetImageProcessing(KxCamera* camera, KxImageProcessing* settings) {
    return GuardedExport([&]() -> SHORT {
        // Settings are required and are tested before the camera, so a bad record gives
        // KX_ERR_PARAMETER whatever state the camera is in. KxGetStatus does it the other way
        // round. The outer GuardedExport covers this early test.
        if (!Writable(settings, sizeof *settings)) return KX_ERR_PARAMETER;
        return WithBackend(camera, ZolkSelectors::kConnectedOrNone, [&](KxBackend& backend) {
            return backend.GetImageProcessing(*camera, *settings);
        });
    });
}

SHORT KxSetImageProcessing(KxCamera* camera, KxImageProcessing* settings) {
    return GuardedExport([&]() -> SHORT {
        // Tests the memory, not the values: a colour mode of 2 or a rotation code of 5 is left for
        // the back end to refuse.
        if (!Readable(settings, sizeof *settings)) return KX_ERR_PARAMETER;
        return WithBackend(camera, ZolkSelectors::kConnectedOrNone, [&](KxBackend& backend) {
            return backend.SetImageProcessing(*camera, *settings);
        });
    });
}

// The argument is ignored, so null gets the same answer as a real pointer.
SHORT KxGetOutputWindow(void*) {
    return GuardedExport([&]() -> SHORT { return KX_ERR_NOT_IMPLEMENTED; });
}

SHORT KxSetOutputWindow(void*) {
    return GuardedExport([&]() -> SHORT { return KX_ERR_NOT_IMPLEMENTED; });
}

SHORT KxTakePicture(KxCamera* camera, LONG wantThumbnail, KxPictInfo* info, void* detail) {
    return WithBackend(camera, ZolkSelectors::kConnected, [&](KxBackend& backend) -> SHORT {
        const ModelRecord pictDetail(*camera, detail, sizeof(KxPictDetail),
                                     sizeof(KxZolkPictDetail));
        if (OptionalWritable(info, sizeof *info) != KX_OK || !pictDetail.Writable()) {
            return KX_ERR_PARAMETER;
        }
        const SHORT result =
            backend.TakePicture(*camera, wantThumbnail, info, pictDetail.ForBackend());
        // A picture just taken needs a native buffer as large as its file: a fileSize of 60000
        // gives a nativeSize of 60000. After a failure the record stays as the back end left it.
        if (result == KX_OK && info != nullptr) info->nativeSize = info->fileSize;
        return result;
    });
}

// The number is passed on unchecked, negative group codes included; the back end judges it,
// answering KX_ERR_NO_CARD to -3 when no card is inserted.
SHORT KxDeletePicture(KxCamera* camera, SHORT which) {
    return WithBackend(camera, ZolkSelectors::kConnected,
                       [&](KxBackend& backend) { return backend.DeletePicture(*camera, which); });
}

SHORT KxLoadFirmware(KxCamera* camera, const void* image, LONG length, KxProgress* progress) {
    return GuardedExport([&]() -> SHORT {
        if (camera == nullptr || image == nullptr || progress == nullptr || length == 0) {
            return KX_ERR_PARAMETER;
        }
        // A camera in boot mode answers other calls with KX_ERR_NEEDS_FIRMWARE. This call is the
        // way out of that state, so it asks for the check form without the firmware test.
        return WithBackend(camera, ZolkSelectors::kAny, CheckForm::kReadNoFirmwareTest,
                           [&](KxBackend& backend) -> SHORT {
                               // The offline selector has no connection to send firmware over.
                               // This comes before the progress check, so an offline camera with a
                               // bad progress record gets KX_ERR_UNSUPPORTED, not
                               // KX_ERR_PARAMETER.
                               if (camera->selector == KX_SELECT_TARQ_OFFLINE) {
                                   return KX_ERR_UNSUPPORTED;
                               }
                               // The progress record is required, as it is passed on by reference,
                               // though its callback may be null.
                               if (ProgressChecks(progress) != KX_OK) return KX_ERR_PARAMETER;
                               return backend.LoadFirmware(*camera, image, length, *progress);
                           });
    });
}

// Releases blocks the SDK handed out, such as the thumbnail in KxPictInfo. Unlike C's free, null
// is an error here, and any failure of DosFreeMem becomes KX_ERR_INTERNAL.
SHORT KxMemFree(void* block) {
    return GuardedExport([&]() -> SHORT {
        if (block == nullptr) return KX_ERR_PARAMETER;
        return DosFreeMem(block) == 0 ? KX_OK : KX_ERR_INTERNAL;
    });
}
