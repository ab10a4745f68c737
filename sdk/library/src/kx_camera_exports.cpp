// Status, settings, reset, taking and deleting pictures, firmware.
#include "kx_checked_backend.h"
#include "kx_export_guard.h"
#include "kx_record_access.h"
#include "tarq.h"
#include "velmora/kernel.h"

using namespace velmora::sdk;

SHORT KxGetStatus(KxCamera* camera, KxStatus* status, void* detail) {
    return GuardedExport([&]() -> SHORT {
        SHORT result = KX_OK;
        KxBackend* backend = CheckedBackend(camera, ZolkSelectors::kConnected, &result);
        if (backend == nullptr) return result;
        const size_t detailSize =
            ModelRecordSize(*camera, sizeof(KxStatusDetail), sizeof(KxZolkStatusDetail));
        if (OptionalWritable(status, sizeof *status) != KX_OK ||
            OptionalWritable(detail, detailSize) != KX_OK) {
            return KX_ERR_PARAMETER;
        }
        return backend->GetStatus(*camera, status, detailSize != 0 ? detail : nullptr);
    });
}

SHORT KxGetConfig(KxCamera* camera, KxClockConfig* clockConfig, void* cameraConfig) {
    return GuardedExport([&]() -> SHORT {
        SHORT result = KX_OK;
        KxBackend* backend = CheckedBackend(camera, ZolkSelectors::kConnected, &result);
        if (backend == nullptr) return result;
        const size_t configSize =
            ModelRecordSize(*camera, sizeof(KxCameraConfig), sizeof(KxZolkCameraConfig));
        if (OptionalWritable(clockConfig, sizeof *clockConfig) != KX_OK ||
            OptionalWritable(cameraConfig, configSize) != KX_OK) {
            return KX_ERR_PARAMETER;
        }
        return backend->GetConfig(*camera, clockConfig, configSize != 0 ? cameraConfig : nullptr);
    });
}

SHORT KxSetConfig(KxCamera* camera, KxClockConfig* clockConfig, void* cameraConfig) {
    return GuardedExport([&]() -> SHORT {
        SHORT result = KX_OK;
        KxBackend* backend = CheckedBackend(camera, ZolkSelectors::kConnected, &result);
        if (backend == nullptr) return result;
        const size_t configSize =
            ModelRecordSize(*camera, sizeof(KxCameraConfig), sizeof(KxZolkCameraConfig));
        if (OptionalReadable(clockConfig, sizeof *clockConfig) != KX_OK ||
            OptionalReadable(cameraConfig, configSize) != KX_OK) {
            return KX_ERR_PARAMETER;
        }
        return backend->SetConfig(*camera, clockConfig, configSize != 0 ? cameraConfig : nullptr);
    });
}

SHORT KxResetCamera(KxCamera* camera) {
    return GuardedExport([&]() -> SHORT {
        SHORT result = KX_OK;
        KxBackend* backend = CheckedBackend(camera, ZolkSelectors::kConnected, &result);
        return backend != nullptr ? backend->Reset(*camera) : result;
    });
}

SHORT KxGetImageProcessing(KxCamera* camera, KxImageProcessing* settings) {
    return GuardedExport([&]() -> SHORT {
        if (!Writable(settings, sizeof *settings)) return KX_ERR_PARAMETER;
        SHORT result = KX_OK;
        KxBackend* backend = CheckedBackend(camera, ZolkSelectors::kConnectedOrNone, &result);
        return backend != nullptr ? backend->GetImageProcessing(*camera, *settings) : result;
    });
}

SHORT KxSetImageProcessing(KxCamera* camera, KxImageProcessing* settings) {
    return GuardedExport([&]() -> SHORT {
        if (!Readable(settings, sizeof *settings)) return KX_ERR_PARAMETER;
        SHORT result = KX_OK;
        KxBackend* backend = CheckedBackend(camera, ZolkSelectors::kConnectedOrNone, &result);
        return backend != nullptr ? backend->SetImageProcessing(*camera, *settings) : result;
    });
}

SHORT KxGetOutputWindow(void*) {
    return GuardedExport([&]() -> SHORT { return KX_ERR_NOT_IMPLEMENTED; });
}

SHORT KxSetOutputWindow(void*) {
    return GuardedExport([&]() -> SHORT { return KX_ERR_NOT_IMPLEMENTED; });
}

SHORT KxTakePicture(KxCamera* camera, LONG wantThumbnail, KxPictInfo* info, void* detail) {
    return GuardedExport([&]() -> SHORT {
        SHORT result = KX_OK;
        KxBackend* backend = CheckedBackend(camera, ZolkSelectors::kConnected, &result);
        if (backend == nullptr) return result;
        const size_t detailSize =
            ModelRecordSize(*camera, sizeof(KxPictDetail), sizeof(KxZolkPictDetail));
        if (OptionalWritable(info, sizeof *info) != KX_OK ||
            OptionalWritable(detail, detailSize) != KX_OK) {
            return KX_ERR_PARAMETER;
        }
        result =
            backend->TakePicture(*camera, wantThumbnail, info, detailSize != 0 ? detail : nullptr);
        if (result == KX_OK && info != nullptr) info->nativeSize = info->fileSize;
        return result;
    });
}

SHORT KxDeletePicture(KxCamera* camera, SHORT which) {
    return GuardedExport([&]() -> SHORT {
        SHORT result = KX_OK;
        KxBackend* backend = CheckedBackend(camera, ZolkSelectors::kConnected, &result);
        return backend != nullptr ? backend->DeletePicture(*camera, which) : result;
    });
}

SHORT KxLoadFirmware(KxCamera* camera, const void* image, LONG length, KxProgress* progress) {
    return GuardedExport([&]() -> SHORT {
        if (camera == nullptr || image == nullptr || progress == nullptr || length == 0) {
            return KX_ERR_PARAMETER;
        }
        SHORT result = KX_OK;
        KxBackend* backend =
            CheckedBackend(camera, ZolkSelectors::kAny, &result, CheckForm::kReadNoFirmwareTest);
        if (backend == nullptr) return result;
        if (camera->selector == KX_SELECT_TARQ_OFFLINE) return KX_ERR_UNSUPPORTED;
        if (ProgressChecks(progress) != KX_OK) return KX_ERR_PARAMETER;
        return backend->LoadFirmware(*camera, image, length, *progress);
    });
}

SHORT KxMemFree(void* block) {
    return GuardedExport([&]() -> SHORT {
        if (block == nullptr) return KX_ERR_PARAMETER;
        return DosFreeMem(block) == 0 ? KX_OK : KX_ERR_INTERNAL;
    });
}
