/*
 * Fills the caller's buffer from the link one checked block at a time, reports progress after
 * each, and turns a refused report into an abort piece or, after the last piece, into a plain
 * KX_ERR_CANCELLED.
 */
#include "tarq_piece_transfer.h"

#include "tarq_progress.h"
#include "tarq_protocol.h"

namespace velmora::tarq {
namespace {

constexpr uint32_t kPieceSize = 1024;
// The 1024 data bytes and their checksum byte.
constexpr uint16_t kPieceBlockSize = 1025;

}  // namespace

SHORT TarqReceivePieces(TarqLink& link, uint8_t* data, uint32_t total, const KxProgress& progress) {
    uint32_t received = 0;
    while (received < total) {
        // The last piece may be short: 2500 bytes arrive as 1024, 1024 and 452, the third with
        // kPieceLast so that the completion byte is read.
        const bool last = received + kPieceSize >= total;
        const uint32_t piece = last ? total - received : kPieceSize;
        const TarqResult result = TarqReceiveBlocks(link, data + received, piece, kPieceBlockSize,
                                                    last ? kPieceLast : kPieceMore);
        if (result != kTarqOk) return MapLinkResult(result);
        received += piece;
        if (progress.callback == nullptr) continue;
        const bool done = received == total;
        // Widened because received * 100 exceeds 32 bits from about 43 million bytes.
        const auto percent = static_cast<ULONG>(uint64_t{received} * 100 / total);
        if (ReportProgress(progress, done ? KX_STAGE_END : KX_STAGE_PROGRESS, percent,
                           done ? KX_TEXT_TRANSFER_END : KX_TEXT_TRANSFER)) {
            continue;
        }
        // Once the completion byte is in, the camera has nothing left to stop.
        if (!done) {
            uint8_t discarded[kPieceSize];
            TarqReceiveBlocks(link, discarded, kPieceSize, kPieceBlockSize, kPieceAbort);
        }
        return KX_ERR_CANCELLED;
    }
    return KX_OK;
}

}  // namespace velmora::tarq
