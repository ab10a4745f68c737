/*
 * Describes, fetches, stores and erases the camera's preview, and copies pictures from internal
 * memory to the card. Operations that talk to the camera check the selector, call TarqRefresh so
 * that counts and card state are current, pause for 10 ms and then send their command. A fetched
 * preview goes through TarqReceivePieces into the caller's raw buffer and from there through
 * ConvertPreview to pixels. The imaging context and the layout belong to the TarqState and are
 * shared with other work on it.
 */
#include "tarq_preview.h"

#include <cstring>

#include "tarq_commands.h"
#include "tarq_connect.h"
#include "tarq_pictures.h"
#include "tarq_piece_transfer.h"
#include "tarq_progress.h"
#include "tarq_result.h"

namespace velmora::tarq {
namespace {

constexpr uint16_t kPreviewWidth = 384;
constexpr uint16_t kPreviewHeight = 256;

// The automatic selector is refused; TarqPreviewInfo therefore handles it before asking here.
bool ServesPreview(ULONG selector) {
    return selector == KX_SELECT_TARQ_REDUCED || selector == KX_SELECT_TARQ;
}

SHORT ConvertPreview(TarqState& state, const uint8_t* raw, void* rgb) {
    // This is the state's shared layout, not a copy. Only the orientation is put back at the end,
    // so later users find the preview's sizes and rows in it.
    IpImageLayout& layout = *state.layout;
    const uint32_t saved = layout.orientation;
    // Code 4 means a picture's own orientation, which a preview does not have, so it is converted
    // unturned.
    if (layout.orientation == 4 || state.settings->rotationEnabled == 0) layout.orientation = 0;
    layout.fullWidth = kSensorWidth;
    layout.fullHeight = kSensorHeight;
    layout.cropWidth = kPreviewWidth;
    layout.cropHeight = kPreviewHeight;
    layout.firstRow = 0;
    layout.rowCount = kPreviewHeight;
    layout.firstStrip = layout.lastStrip = 1;
    IpCompressionTable table{};
    static_assert(sizeof table == kNativeTableSize);
    std::memcpy(&table, state.compressionTable.data(), sizeof table);
    // The context may still hold the table of a picture, so the preview's table is loaded before
    // converting.
    IpResult result = IpSetCompressionTable(state.context.get(), &table);
    if (result == IP_OK) {
        result = IpConvertPreviewToRGBEx(state.context.get(), raw, kRawPreviewSize, rgb, &layout);
    }
    // Restored after a failure as well, since both outcomes pass through here.
    layout.orientation = saved;
    return MapImagingResult(result);
}

}  // namespace

SHORT TarqPreviewInfo(KxCamera& camera, KxPreviewInfo& info) {
    if (camera.selector == KX_SELECT_AUTOMATIC) {
        // The automatic selector gets an answer instead of an error: 0 first and -1 for the rest.
        info = {0, -1, -1, -1, -1, -1, -1};
        return KX_OK;
    }
    if (!ServesPreview(camera.selector)) return KX_ERR_UNSUPPORTED;
    // 294912 is 384 x 256 pixels at 3 bytes each. The record is filled even when the colour mode
    // then leads to KX_ERR_PARAMETER.
    info = {1, kPreviewWidth, kPreviewHeight, kRawPreviewSize, kRawPreviewSize, 294912, 0};
    const ULONG colorMode = StateOf(camera)->settings->colorMode;
    return colorMode == 0 || colorMode == 1 ? KX_OK : KX_ERR_PARAMETER;
}

SHORT TarqPreviewPicture(KxCamera& camera, const KxBuffer& raw, const KxBuffer& rgb,
                         const KxProgress& progress) {
    if (!ServesPreview(camera.selector)) return KX_ERR_UNSUPPORTED;
    TarqState& state = *StateOf(camera);
    const SHORT refreshed = TarqRefresh(state);
    if (refreshed != KX_OK) return refreshed;
    if (!ReportProgress(progress, KX_STAGE_BEGIN, 0, KX_TEXT_TRANSFER_BEGIN)) {
        return KX_ERR_CANCELLED;
    }
    TarqLink& link = *state.link;
    link.Sleep(10);
    if (const TarqResult sent = TarqCommand(link, kOpReadPreview); sent != kTarqOk) {
        return MapLinkResult(sent);
    }
    link.Sleep(10);
    auto* data = static_cast<uint8_t*>(raw.data);
    // The raw data stays in the caller's buffer, which also serves as the input of the conversion.
    const SHORT received = TarqReceivePieces(link, data, kRawPreviewSize, progress);
    if (received != KX_OK) return received;
    return ConvertPreview(state, data, rgb.data);
}

SHORT TarqPreviewStore(KxCamera& camera, LONG wantThumbnail, KxPictInfo* info,
                       KxPictDetail* detail) {
    if (!ServesPreview(camera.selector)) return KX_ERR_UNSUPPORTED;
    TarqState& state = *StateOf(camera);
    SHORT refreshed = TarqRefresh(state);
    if (refreshed != KX_OK) return refreshed;
    // Checked first so that RemainingAtQuality is asked only about a quality code up to 2.
    if (state.status.Quality() > 2) return KX_ERR_INTERNAL;
    if (state.RemainingAtQuality() < 1) return KX_ERR_MEMORY_FULL;
    // Remembered across the second refresh, so that the number worked out below fits the medium
    // the picture was really stored on.
    const bool card = state.CardInserted();
    state.link->Sleep(10);
    const TarqResult stored =
        TarqCommand(*state.link, card ? kOpStorePreviewToCard : kOpStorePreviewToMemory);
    if (stored != kTarqOk) return MapLinkResult(stored);
    // The counts must be read again, as they have to include the picture just stored.
    refreshed = TarqRefresh(state);
    if (refreshed != KX_OK) return refreshed;
    // The new picture is taken as the last of its medium. With 5 in memory and now 3 on the card
    // it is number 8; without a card it is simply the memory count.
    const int number = state.status.MemoryCount() + (card ? state.status.CardCount() : 0);
    if (info == nullptr && detail == nullptr) return KX_OK;
    return TarqPictureInfo(camera, number, wantThumbnail, info, detail);
}

SHORT TarqPreviewErase(KxCamera& camera) {
    if (!ServesPreview(camera.selector)) return KX_ERR_UNSUPPORTED;
    TarqState& state = *StateOf(camera);
    const SHORT refreshed = TarqRefresh(state);
    if (refreshed != KX_OK) return refreshed;
    state.link->Sleep(10);
    return MapLinkResult(TarqCommand(*state.link, kOpErasePreview));
}

SHORT TarqCopyToCard(KxCamera& camera, SHORT which) {
    if (camera.selector != KX_SELECT_TARQ) return KX_ERR_UNSUPPORTED;
    TarqState& state = *StateOf(camera);
    const SHORT refreshed = TarqRefresh(state);
    if (refreshed != KX_OK) return refreshed;
    if (!state.CardInserted()) return KX_ERR_NO_CARD;
    const int inMemory = state.status.MemoryCount();
    // Only internal-memory pictures can be named, so a number that TarqLocatePicture would place
    // on the card is refused.
    if (which != -1 && (which < 1 || which > inMemory)) return KX_ERR_PARAMETER;
    if (state.status.CardLeft(0) < inMemory) return KX_ERR_MEMORY_FULL;
    TarqLink& link = *state.link;
    link.Sleep(10);
    if (which != -1) return MapLinkResult(TarqCommand(link, kOpCopyPictureToCard, which));
    // Copies in picture order and stops at the first failure; copies already made are not undone.
    for (int i = 1; i <= inMemory; ++i) {
        const TarqResult copied = TarqCommand(link, kOpCopyPictureToCard, static_cast<uint32_t>(i));
        if (copied != kTarqOk) return MapLinkResult(copied);
        link.Sleep(10);
    }
    return KX_OK;
}

}  // namespace velmora::tarq
