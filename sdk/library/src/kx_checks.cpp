/*
 * Tests callers' records before a back end sees them and reports the first failure as an error
 * code. The camera check works from the outside in: the camera record, its driver record, the open
 * flags, then the firmware flag. The native file check runs the plain buffer check first and then
 * looks at the bytes. Nothing here writes to a caller's record or keeps state between calls.
 */
#include "kx_checks.h"

#include "kx_record_access.h"

namespace velmora::sdk {
namespace {

constexpr char kNativeMark[2] = {'M', 'M'};

}  // namespace

SHORT CameraChecks(const KxCamera* camera, CheckForm form) {
    // The camera record is tested before its fields are read: reading an
    // inaccessible record would crash where a refusal is due.
    const bool write = form == CheckForm::kWrite;
    if (!(write ? Writable(camera, sizeof *camera) : Readable(camera, sizeof *camera)) ||
        camera->driver == nullptr || camera->backend == nullptr) {
        return KX_ERR_PARAMETER;
    }
    // The read form reads the driver record too, so it must be readable.
    if (!(write ? Writable(camera->driver, sizeof(KxDriver))
                : Readable(camera->driver, sizeof(KxDriver)))) {
        return KX_ERR_PARAMETER;
    }
    const KxDriver& driver = *camera->driver;
    // The flags are tested before the firmware mark, so a closed camera that also needs firmware
    // reports KX_ERR_NOT_READY.
    if (driver.driverOpen == 0 || driver.cameraOpen == 0) return KX_ERR_NOT_READY;
    if (form != CheckForm::kReadNoFirmwareTest && driver.needsFirmware == 1) {
        return KX_ERR_NEEDS_FIRMWARE;
    }
    return KX_OK;
}

// Probes the record only; data is merely compared with null. A caller that goes on to read the
// bytes must test their range itself, as NativeFileChecks does for the mark.
SHORT BufferChecks(const KxBuffer* buffer, BufferUse use, LONG minimumSize) {
    if (!Readable(buffer, sizeof *buffer) || buffer->data == nullptr) return KX_ERR_PARAMETER;
    if (use == BufferUse::kNative && buffer->strip != nullptr) return KX_ERR_PARAMETER;
    if (buffer->size < minimumSize) return KX_ERR_PARAMETER;
    return KX_OK;
}

SHORT NativeFileChecks(const KxBuffer* native, LONG minimumSize) {
    // The mark takes two bytes, so a minimum of 0 is raised to 2.
    const LONG atLeast = minimumSize < 2 ? 2 : minimumSize;
    const SHORT checked = BufferChecks(native, BufferUse::kNative, atLeast);
    if (checked != KX_OK) return checked;
    if (!Readable(native->data, sizeof kNativeMark)) return KX_ERR_PARAMETER;
    const auto* bytes = static_cast<const char*>(native->data);
    return bytes[0] == kNativeMark[0] && bytes[1] == kNativeMark[1] ? KX_OK : KX_ERR_PARAMETER;
}

SHORT OutputBufferChecks(KxBackend& backend, const KxCamera& camera, const KxPictInfo& info,
                         const KxBuffer* output) {
    const ULONG colorMode = backend.StoredColorMode(camera);
    if (colorMode != 0 && colorMode != 1) return KX_ERR_PARAMETER;
    // A negative size must be refused here: the cast to uint64_t below would turn -1 into a huge
    // value that passes.
    if (!Readable(output, sizeof *output) || output->data == nullptr || output->size < 0) {
        return KX_ERR_PARAMETER;
    }
    // Being 64 bits wide, this factor makes the whole product 64-bit. A 756 x 504 picture needs
    // 381024 bytes in mode 0 and 1143072 in mode 1.
    const uint64_t bytesPerPixel = colorMode == 0 ? 1 : 3;
    const uint64_t needed = output->strip == nullptr ? bytesPerPixel * info.width * info.height
                                                     : static_cast<uint64_t>(info.stripSize);
    return static_cast<uint64_t>(output->size) >= needed ? KX_OK : KX_ERR_PARAMETER;
}

SHORT ProgressChecks(const KxProgress* progress) {
    return Readable(progress, sizeof *progress) ? KX_OK : KX_ERR_PARAMETER;
}

SHORT OptionalWritable(const void* record, size_t size) {
    return record == nullptr || size == 0 || Writable(record, size) ? KX_OK : KX_ERR_PARAMETER;
}

SHORT OptionalReadable(const void* record, size_t size) {
    return record == nullptr || size == 0 || Readable(record, size) ? KX_OK : KX_ERR_PARAMETER;
}

size_t ModelRecordSize(const KxCamera& camera, size_t tarqSize, size_t zolkSize) {
    switch (camera.selector) {
        case KX_SELECT_AUTOMATIC:
            return 0;
        case KX_SELECT_ZOLK:
            return zolkSize;
        default:
            return tarqSize;
    }
}

}  // namespace velmora::sdk
