// Picture information, transfer and decoding, from the camera or from a
// native picture file in memory.
#include "kx_checked_backend.h"
#include "kx_export_guard.h"
#include "kx_model_record.h"
#include "kx_record_access.h"
#include "native_file.h"
#include "tarq.h"

using namespace velmora::sdk;

namespace {

// The size follows the camera's selector: 55 bytes for the Tarq layout, 10 for the Zolk one, 0 for
// the automatic selector. The camera record is read here, so call this only after CameraChecks has
// passed.
ModelRecord PictDetail(const KxCamera& camera, void* detail) {
    return {camera, detail, sizeof(KxPictDetail), sizeof(KxZolkPictDetail)};
}

// Either record may be null, which skips that result. The exports call this before the back end,
// so a record that can't be written is refused before any camera or file work starts.
bool ResultRecordsWritable(const KxPictInfo* info, const ModelRecord& detail) {
    return OptionalWritable(info, sizeof *info) == KX_OK && detail.Writable();
}

// The picture information the caller got for the picture to fetch.
const KxPictInfo* GivenInfo(const KxPictInfo* info) {
    // sizeof does not evaluate *info, so a null pointer does no harm in this expression. Callers
    // must test the result for null before they use a field.
    return Readable(info, sizeof *info) ? info : nullptr;
}

// The given picture information, if the native buffer holds its file.
const KxPictInfo* FetchableInfo(const KxPictInfo* info, const KxBuffer* native) {
    const KxPictInfo* given = GivenInfo(info);
    // fileSize is unsigned but buffer sizes are signed 32-bit, so the limit is tested before the
    // cast: 0x80000000 would otherwise become -2147483648 and ask for no room at all.
    if (given == nullptr || given->fileSize > 0x7FFFFFFFu ||
        BufferChecks(native, BufferUse::kNative, static_cast<LONG>(given->fileSize)) != KX_OK) {
        return nullptr;
    }
    return given;
}

// The whole native buffer of a file export, or an empty span when a check
// fails; the buffer's size bounds every read, since the file is untrusted.
std::span<const uint8_t> WholeNativeFile(const KxBuffer* native, const void* result,
                                         size_t resultSize) {
    // The buffer record is checked first because the last test reads its data and size fields. The
    // minimum of 0 sets no size of its own; the last test covers the whole declared length.
    if (NativeFileChecks(native, 0) != KX_OK || !Writable(result, resultSize) ||
        !Readable(native->data, static_cast<size_t>(native->size))) {
        return {};
    }
    return {static_cast<const uint8_t*>(native->data), static_cast<size_t>(native->size)};
}

}  // namespace

SHORT KxGetCameraPictInfo(KxCamera* camera, SHORT number, LONG wantThumbnail, KxPictInfo* info,
                          void* detail) {
    return WithBackend(camera, ZolkSelectors::kConnected, [&](KxBackend& backend) -> SHORT {
        const ModelRecord pictDetail = PictDetail(*camera, detail);
        if (!ResultRecordsWritable(info, pictDetail)) return KX_ERR_PARAMETER;
        const SHORT result = backend.GetCameraPictInfo(*camera, number, wantThumbnail, info,
                                                       pictDetail.ForBackend());
        // KxProcNativePicture takes nativeSize as the least size of its native buffer, so a
        // 40000-byte file will need 40000 bytes there. After a failure the field is left as the
        // back end left it.
        if (result == KX_OK && info != nullptr) info->nativeSize = info->fileSize;
        return result;
    });
}

SHORT KxGetNativePictInfo(KxCamera* camera, KxBuffer* native, LONG wantThumbnail, KxPictInfo* info,
                          void* detail) {
    // WithBackend is not used here because it would apply a list of Zolk selectors, and this
    // export has none; the camera checks are therefore made by hand.
    return GuardedExport([&]() -> SHORT {
        SHORT result = CameraChecks(camera, CheckForm::kWrite);
        if (result != KX_OK) return result;
        if (NativeFileChecks(native, 0) != KX_OK) return KX_ERR_PARAMETER;
        const ModelRecord pictDetail = PictDetail(*camera, detail);
        if (!ResultRecordsWritable(info, pictDetail)) return KX_ERR_PARAMETER;
        // Either driver reads either family of file; the back end of the
        // driver's camera type decides how.
        KxBackend* backend = BackendOfType(camera->driver->cameraType);
        // This is the answer for a driver whose camera type has no back end.
        if (backend == nullptr) return KX_ERR_UNSUPPORTED;
        result = backend->GetNativePictInfo(*camera, *native, wantThumbnail, info,
                                            pictDetail.ForBackend());
        if (info != nullptr) info->nativeSize = info->fileSize;
        return result;
    });
}

SHORT KxGetCameraPicture(KxCamera* camera, KxPictInfo* info, KxBuffer* native, KxBuffer* rgb,
                         KxProgress* progress) {
    return WithBackend(
        camera, ZolkSelectors::kConnected, CheckForm::kRead, [&](KxBackend& backend) -> SHORT {
            const KxPictInfo* given = FetchableInfo(info, native);
            // The null test must come first, since the output buffer rule takes *given by
            // reference. That rule also asks the back end, which is why these checks run inside
            // the body.
            if (given == nullptr || OutputBufferChecks(backend, *camera, *given, rgb) != KX_OK ||
                ProgressChecks(progress) != KX_OK) {
                return KX_ERR_PARAMETER;
            }
            // The pointers become references only here, after each has passed its check; the
            // progress record must exist even if its callback is null.
            return backend.GetCameraPicture(*camera, *info, *native, *rgb, *progress);
        });
}

SHORT KxGetNativePicture(KxCamera* camera, KxPictInfo* info, KxBuffer* native,
                         KxProgress* progress) {
    return WithBackend(
        camera, ZolkSelectors::kAny, CheckForm::kRead, [&](KxBackend& backend) -> SHORT {
            // Only the file itself is fetched, so there is no output buffer to check.
            if (FetchableInfo(info, native) == nullptr || ProgressChecks(progress) != KX_OK) {
                return KX_ERR_PARAMETER;
            }
            return backend.GetNativePicture(*camera, *info, *native, *progress);
        });
}

SHORT KxProcNativePicture(KxCamera* camera, KxPictInfo* info, KxBuffer* native, KxBuffer* rgb,
                          KxProgress* progress) {
    return WithBackend(
        camera, ZolkSelectors::kAny, CheckForm::kRead, [&](KxBackend& backend) -> SHORT {
            const KxPictInfo* given = GivenInfo(info);
            // Here nativeSize, not fileSize, sets the least buffer size, with the same limit
            // before the cast. The buffer must already hold a file, as its first bytes are tested
            // for "MM".
            if (given == nullptr || given->nativeSize > 0x7FFFFFFFu ||
                NativeFileChecks(native, static_cast<LONG>(given->nativeSize)) != KX_OK ||
                OutputBufferChecks(backend, *camera, *given, rgb) != KX_OK ||
                ProgressChecks(progress) != KX_OK) {
                return KX_ERR_PARAMETER;
            }
            return backend.ProcNativePicture(*camera, *info, *native, *rgb, *progress);
        });
}

SHORT KxGetPictureDataEndedEarly(KxCamera* camera, LONG* endedEarly) {
    return WithBackend(camera, ZolkSelectors::kAny, CheckForm::kRead,
                       [&](KxBackend& backend) -> SHORT {
                           // A back end that doesn't override PictureDataEndedEarly gives 0 here.
                           if (!Writable(endedEarly, sizeof *endedEarly)) return KX_ERR_PARAMETER;
                           *endedEarly = backend.PictureDataEndedEarly(*camera) ? 1 : 0;
                           return KX_OK;
                       });
}

SHORT KxGetNativeCameraType(KxCamera* camera, KxBuffer* native, LONG* cameraType) {
    return GuardedExport([&]() -> SHORT {
        const SHORT result = CameraChecks(camera, CheckForm::kWrite);
        if (result != KX_OK) return result;
        // The answer comes from the file's bytes alone, so it may differ from the driver's camera
        // type. No back end is called.
        const std::span<const uint8_t> file =
            WholeNativeFile(native, cameraType, sizeof *cameraType);
        if (file.empty()) return KX_ERR_PARAMETER;
        NativeFamily family = NativeFamily::Tarq;
        const int tested = NativeCameraFamily(file, &family);
        // On failure *cameraType is not written, and the int result is narrowed to the interface's
        // 16 bits, which hold every KX_ERR_* value.
        if (tested != KX_OK) return static_cast<SHORT>(tested);
        *cameraType = family == NativeFamily::Zolk ? KX_CAMERA_TYPE_ZOLK : KX_CAMERA_TYPE_TARQ;
        return KX_OK;
    });
}

SHORT KxGetNativeOwner(KxCamera* camera, KxBuffer* native, char* owner) {
    return GuardedExport([&]() -> SHORT {
        const SHORT result = CameraChecks(camera, CheckForm::kWrite);
        if (result != KX_OK) return result;
        const std::span<const uint8_t> file = WholeNativeFile(native, owner, kNativeOwnerSize);
        if (file.empty()) return KX_ERR_PARAMETER;
        // The fixed-size span promises exactly kNativeOwnerSize characters at owner;
        // WholeNativeFile has just tested that same size as writable, so keep the two in step.
        return static_cast<SHORT>(
            NativeOwnerText(file, std::span<char, kNativeOwnerSize>(owner, kNativeOwnerSize)));
    });
}
