// The argument and state checks the exports share, in the order the
// interface promises; each returns 0 or the first failure.
#pragma once

#include "kx_backend.h"
#include "tarq.h"

namespace velmora::sdk {

enum class CheckForm {
    kWrite,               // camera and driver records writable
    kRead,                // camera record readable, driver not tested
    kReadNoFirmwareTest,  // as kRead, boot mode allowed (firmware download)
};

SHORT CameraChecks(const KxCamera* camera, CheckForm form);

// A caller's buffer record (KxBuffer).
enum class BufferUse { kNative, kOutput };
SHORT BufferChecks(const KxBuffer* buffer, BufferUse use, LONG minimumSize);
// A native picture file must start with "MM".
SHORT NativeFileChecks(const KxBuffer* native, LONG minimumSize);
// The output buffer rule for decoded pictures.
SHORT OutputBufferChecks(KxBackend& backend, const KxCamera& camera, const KxPictInfo& info,
                         const KxBuffer* output);
// A progress record must be present even when its callback is null.
SHORT ProgressChecks(const KxProgress* progress);

// Optional result records: null is fine, else writable (or readable) for
// their size.
SHORT OptionalWritable(const void* record, size_t size);
SHORT OptionalReadable(const void* record, size_t size);

// Size of a model-specific record for the camera's selector: the Tarq or
// the Zolk layout, 0 for the automatic selector (neither read nor filled).
size_t ModelRecordSize(const KxCamera& camera, size_t tarqSize, size_t zolkSize);

}  // namespace velmora::sdk
