// Pictures of a Tarq camera: where a picture number lies, its information
// and thumbnail, the transfer of its compressed data (and whole native file)
// into the caller's buffer, the preparation from a native file, and the
// decoding to pixels. Results are SDK codes.
#pragma once

#include <cstdint>
#include <span>

#include "tarq.h"
#include "tarq_picture_header.h"
#include "tarq_state.h"

namespace velmora::tarq {

inline constexpr uint32_t kThumbnailBlockSize = 18432;  // 96 x 64 x 3
inline constexpr uint32_t kRawThumbnailSize = 3072;
inline constexpr uint32_t kProcessingBufferSize = 20736;

// Selectors of the operations that talk to the camera.
inline bool TarqConnectedSelector(ULONG selector) {
    return selector == KX_SELECT_AUTOMATIC || selector == KX_SELECT_TARQ_REDUCED ||
           selector == KX_SELECT_TARQ;
}

enum class TarqMedium { kMemory = 1, kCard = 2 };

struct TarqPictureLocation {
    TarqMedium medium;
    uint16_t index;  // from 1 on its medium
};

// Memory pictures first, then the card's; KX_ERR_PARAMETER outside both.
SHORT TarqLocatePicture(const TarqState& state, int number, TarqPictureLocation* location);

// The picture-information reply of the camera as a header.
SHORT TarqReadPictureHeader(TarqState& state, const TarqPictureLocation& location,
                            TarqPictureHeader* header);

// Fills info and detail (either may be null) from a header. `number` is -1
// for a native file, whose bytes are then `file` (else empty).
SHORT TarqFillPictInfo(TarqState& state, const TarqPictureHeader& header, int number,
                       ULONG selector, std::span<const uint8_t> file, KxPictInfo* info,
                       KxPictDetail* detail);

// The camera's raw thumbnail (kRawThumbnailSize bytes) of a picture.
SHORT TarqReadRawThumbnail(TarqState& state, const TarqPictureLocation& location, uint8_t* raw);

SHORT TarqPictureInfo(KxCamera& camera, int number, LONG wantThumbnail, KxPictInfo* info,
                      KxPictDetail* detail);

// Compressed data (with fullFile, the whole native file) into `native`; the
// library is prepared for the picture.
SHORT TarqTransferPicture(KxCamera& camera, const KxPictInfo& info, KxBuffer& native,
                          const KxProgress& progress, bool fullFile);

// The library prepared for the picture of a native file.
SHORT TarqPrepareFromFile(TarqState& state, const KxBuffer& native);

// Pixels of the prepared picture into `output`, whole or strip by strip.
SHORT TarqDecode(TarqState& state, const KxPictInfo& info, const KxBuffer& native,
                 const KxBuffer& output, const KxProgress& progress);

// Information of a native file in the caller's buffer (either family).
SHORT TarqNativePictInfo(KxCamera& camera, const KxBuffer& native, LONG wantThumbnail,
                         KxPictInfo* info, KxPictDetail* detail);

// A thumbnail block the caller releases with KxMemFree; null when missing.
uint8_t* TarqAllocateThumbnailBlock();
void TarqReleaseThumbnailBlock(KxPictInfo& info);

}  // namespace velmora::tarq
