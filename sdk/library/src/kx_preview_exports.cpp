// Preview memory and memory-to-card copy: Tarq cameras only.
#include "kx_checked_backend.h"
#include "kx_export_guard.h"
#include "kx_record_access.h"
#include "tarq.h"

using namespace velmora::sdk;

namespace {

constexpr LONG kRawPreviewSize = 34816;
constexpr LONG kPreviewPixels = 98304;

KxBackend* TarqOnly(KxCamera* camera, SHORT* result, CheckForm form = CheckForm::kWrite) {
    return CheckedBackend(camera, ZolkSelectors::kNever, result, form);
}

}  // namespace

SHORT KxPreviewGetInfo(KxCamera* camera, KxPreviewInfo* info) {
    return GuardedExport([&]() -> SHORT {
        if (!Writable(info, sizeof *info)) return KX_ERR_PARAMETER;
        SHORT result = KX_OK;
        KxBackend* backend = TarqOnly(camera, &result);
        return backend != nullptr ? backend->PreviewGetInfo(*camera, *info) : result;
    });
}

SHORT KxPreviewGetPicture(KxCamera* camera, KxBuffer* raw, KxBuffer* rgb, KxProgress* progress) {
    return GuardedExport([&]() -> SHORT {
        SHORT result = KX_OK;
        KxBackend* backend = TarqOnly(camera, &result, CheckForm::kRead);
        if (backend == nullptr) return result;
        if (BufferChecks(raw, BufferUse::kNative, kRawPreviewSize) != KX_OK)
            return KX_ERR_PARAMETER;
        const ULONG colorMode = backend->StoredColorMode(*camera);
        if (colorMode != 0 && colorMode != 1) return KX_ERR_PARAMETER;
        const LONG rgbSize = kPreviewPixels * (colorMode == 0 ? 1 : 3);
        if (BufferChecks(rgb, BufferUse::kNative, rgbSize) != KX_OK) return KX_ERR_PARAMETER;
        if (ProgressChecks(progress) != KX_OK) return KX_ERR_PARAMETER;
        return backend->PreviewGetPicture(*camera, *raw, *rgb, *progress);
    });
}

SHORT KxPreviewStore(KxCamera* camera, LONG wantThumbnail, KxPictInfo* info, void* detail) {
    return GuardedExport([&]() -> SHORT {
        SHORT result = KX_OK;
        KxBackend* backend = TarqOnly(camera, &result);
        if (backend == nullptr) return result;
        const size_t detailSize = ModelRecordSize(*camera, sizeof(KxPictDetail), 0);
        if (OptionalWritable(info, sizeof *info) != KX_OK ||
            OptionalWritable(detail, detailSize) != KX_OK) {
            return KX_ERR_PARAMETER;
        }
        return backend->PreviewStore(*camera, wantThumbnail, info,
                                     detailSize != 0 ? detail : nullptr);
    });
}

SHORT KxPreviewErase(KxCamera* camera) {
    return GuardedExport([&]() -> SHORT {
        SHORT result = KX_OK;
        KxBackend* backend = TarqOnly(camera, &result);
        return backend != nullptr ? backend->PreviewErase(*camera) : result;
    });
}

SHORT KxCopyMemToCard(KxCamera* camera, SHORT which) {
    return GuardedExport([&]() -> SHORT {
        SHORT result = KX_OK;
        KxBackend* backend = TarqOnly(camera, &result);
        return backend != nullptr ? backend->CopyMemToCard(*camera, which) : result;
    });
}
