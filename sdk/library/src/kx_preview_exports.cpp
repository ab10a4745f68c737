// Preview memory and memory-to-card copy: Tarq cameras only.
#include "kx_checked_backend.h"
#include "kx_export_guard.h"
#include "kx_model_record.h"
#include "kx_record_access.h"
#include "tarq.h"

using namespace velmora::sdk;

namespace {

constexpr LONG kRawPreviewSize = 34816;
// One byte a pixel in colour mode 0 gives 98304 bytes for the output buffer; three bytes in mode 1
// give 294912.
constexpr LONG kPreviewPixels = 98304;

// With this value the dispatch answers KX_ERR_UNSUPPORTED for a Zolk camera, before the export's
// own body runs.
constexpr ZolkSelectors kTarqOnly = ZolkSelectors::kNever;

}  // namespace

SHORT KxPreviewGetInfo(KxCamera* camera, KxPreviewInfo* info) {
    return GuardedExport([&]() -> SHORT {
        // Tested ahead of the camera, so a null info on a closed camera gives KX_ERR_PARAMETER and
        // not KX_ERR_NOT_READY.
        if (!Writable(info, sizeof *info)) return KX_ERR_PARAMETER;
        return WithBackend(camera, kTarqOnly, [&](KxBackend& backend) {
            return backend.PreviewGetInfo(*camera, *info);
        });
    });
}

SHORT KxPreviewGetPicture(KxCamera* camera, KxBuffer* raw, KxBuffer* rgb, KxProgress* progress) {
    return WithBackend(camera, kTarqOnly, CheckForm::kRead, [&](KxBackend& backend) -> SHORT {
        if (BufferChecks(raw, BufferUse::kNative, kRawPreviewSize) != KX_OK)
            return KX_ERR_PARAMETER;
        const ULONG colorMode = backend.StoredColorMode(*camera);
        if (colorMode != 0 && colorMode != 1) return KX_ERR_PARAMETER;
        const LONG rgbSize = kPreviewPixels * (colorMode == 0 ? 1 : 3);
        // The native use is chosen for the output too, because it refuses a strip callback: the
        // preview needs one buffer that holds it whole.
        if (BufferChecks(rgb, BufferUse::kNative, rgbSize) != KX_OK) return KX_ERR_PARAMETER;
        if (ProgressChecks(progress) != KX_OK) return KX_ERR_PARAMETER;
        return backend.PreviewGetPicture(*camera, *raw, *rgb, *progress);
    });
}

SHORT KxPreviewStore(KxCamera* camera, LONG wantThumbnail, KxPictInfo* info, void* detail) {
    return WithBackend(camera, kTarqOnly, [&](KxBackend& backend) -> SHORT {
        // The Zolk size is 0, so with that selector the detail record would be neither tested nor
        // passed on.
        const ModelRecord pictDetail(*camera, detail, sizeof(KxPictDetail), 0);
        if (OptionalWritable(info, sizeof *info) != KX_OK || !pictDetail.Writable()) {
            return KX_ERR_PARAMETER;
        }
        return backend.PreviewStore(*camera, wantThumbnail, info, pictDetail.ForBackend());
    });
}

SHORT KxPreviewErase(KxCamera* camera) {
    return WithBackend(camera, kTarqOnly,
                       [&](KxBackend& backend) { return backend.PreviewErase(*camera); });
}

SHORT KxCopyMemToCard(KxCamera* camera, SHORT which) {
    // The value of which is not tested here; the back end receives it as given.
    return WithBackend(camera, kTarqOnly,
                       [&](KxBackend& backend) { return backend.CopyMemToCard(*camera, which); });
}
