// The information of one picture in the camera: its header, its thumbnail
// and the sizes the transfer and decoding need.
#include <array>
#include <memory>
#include <new>

#include "velmora/kernel.h"
#include "zolk_camera.h"
#include "zolk_clock_record.h"

namespace velmora::zolk {
namespace {

// Collects what a caller needs to know before transferring or decoding a camera picture. The link
// is checked first, then the picture number against the camera's count, then the header with its
// raw thumbnail and the camera status are fetched. From these the caller's records are filled, and
// the compressed length is left in the state for the transfer that follows. The last step brings
// back the camera's own colour tables.
constexpr int kStatusAttempts = 5;
constexpr ULONG kStripRows = 2;

// Strip buffer size: two output rows of the turned or unturned picture.
ULONG StripSize(const KxImageProcessing& settings, ULONG current) {
    const ULONG bytes = settings.colorMode != 0 ? 3 : 1;
    // A rotation code above 4 leaves the caller's value alone. Code 4 counts as unturned, so
    // colour gives 3 * 2 * 756 = 4536 bytes, against 3024 for codes 1 and 3.
    if (settings.rotationEnabled != 0 && settings.rotationCode > 4) return current;
    const bool quarter =
        settings.rotationEnabled != 0 && (settings.rotationCode == 1 || settings.rotationCode == 3);
    return bytes * kStripRows * (quarter ? kPictureHeight : kPictureWidth);
}

// A thumbnail block for the caller, released with KxMemFree.
BYTE* NewThumbnailBlock() {
    void* block = nullptr;
    if (DosAllocMem(&block, kThumbnailSize, PAG_COMMIT | PAG_READ | PAG_WRITE) != 0) return nullptr;
    return static_cast<BYTE*>(block);
}

}  // namespace

SHORT ZolkPictInfoOp(KxCamera& camera, SHORT picture, LONG wantThumbnail, KxPictInfo* info,
                     KxZolkPictDetail* detail) {
    ZolkState& state = *StateOf(camera);
    std::unique_ptr<std::array<uint8_t, kRawThumbnailSize>> raw(
        new (std::nothrow) std::array<uint8_t, kRawThumbnailSize>);
    // The raw block is obtained before the camera is spoken to, so a lack of memory costs no
    // exchange.
    if (!raw) return KX_ERR_NO_MEMORY;
    if (SHORT rc = ZolkEnsureLink(state, true); rc != KX_OK) return rc;
    ZolkCalls calls = state.Calls();
    uint16_t pictures = 0;
    if (ZolkInternalStatus result = ZolkGetShortStatus(calls, &pictures); result != kStatusOk) {
        return ZolkStatusToError(result);
    }
    // Pictures count from 1. The check also makes the later cast to an unsigned number harmless
    // for negative input.
    if (picture < 1 || picture > pictures) return KX_ERR_PARAMETER;
    ZolkPictureHeader header;
    if (ZolkInternalStatus result =
            ZolkGetPictureHeader(calls, static_cast<uint16_t>(picture), &header, *raw);
        result != kStatusOk) {
        return ZolkStatusToError(result);
    }
    ZolkStatus status;
    // Starting from an error makes the loop run at least once; it stops at the first good status
    // or after five tries.
    ZolkInternalStatus result = kStatusProtocol;
    for (int attempt = 0; attempt < kStatusAttempts && result != kStatusOk; ++attempt) {
        result = ZolkGetStatus(calls, &status);
    }
    if (result != kStatusOk) return ZolkStatusToError(result);
    // Keeps the file size, compressed data plus 19584, within 31 bits: the largest length accepted
    // is 2147464063.
    if (header.compressedSize > 0x7FFFFFFFu - kNativeFixedSize) return KX_ERR_COMMUNICATION;

    if (info != nullptr) {
        info->number = picture;
        // Must be set before the conversion below, which takes the thumbnail's width and height
        // from this record.
        info->thumbnailWidth = static_cast<SHORT>(status.thumbnailWidth);
        info->thumbnailHeight = static_cast<SHORT>(status.thumbnailHeight);
        info->thumbnail = nullptr;
        if (wantThumbnail == 1) {
            BYTE* block = NewThumbnailBlock();
            if (block == nullptr) return KX_ERR_NO_MEMORY;
            const SHORT rc = ZolkConvertThumbnail(
                state, *info, *raw, std::span<uint8_t, kThumbnailSize>(block, kThumbnailSize));
            if (rc != KX_OK) {
                DosFreeMem(block);
                return rc;
            }
            // Assigned only after a good conversion, so the caller never receives the block freed
            // above.
            info->thumbnail = block;
        }
        info->width = kPictureWidth;
        info->height = kPictureHeight;
        info->fileSize = header.compressedSize + kNativeFixedSize;
        info->nativeSize = info->fileSize;
        info->stripSize = StripSize(*state.settings, info->stripSize);
        info->taken = ZolkClockRecord(header.clock);
    }
    // ZolkTransferPicture takes its length from here and not from the caller's record, so this
    // operation has to run for a picture before that picture is transferred.
    state.cfaLength = header.compressedSize;
    if (detail != nullptr && camera.selector == KX_SELECT_ZOLK) {
        detail->exposureTime = static_cast<LONG>(header.exposureTime) * 10;
        detail->flash = header.flash;
        detail->aperture = static_cast<SHORT>(header.aperture);
    }
    state.cfaSource = kCfaSourceCamera;
    // A native file read before may have left its own matrix and table.
    return ZolkRestoreCameraTables(state);
}

}  // namespace velmora::zolk
