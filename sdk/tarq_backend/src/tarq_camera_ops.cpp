// Status, reset, take picture and delete on a connected Tarq camera.
#include <cstring>

#include "half_second_clock.h"
#include "tarq_camera.h"
#include "tarq_commands.h"
#include "tarq_connect.h"
#include "tarq_result.h"
#include "tarq_selectors.h"

namespace velmora::tarq {
namespace {

constexpr int kQualityCodes = 3;
constexpr SHORT kNone = -1;

SHORT AsShort(uint16_t word) {
    return static_cast<SHORT>(word);
}

// Works only from the status already held in the state, so the caller must refresh it first. Card
// pictures count only while a card is inserted: 5 in memory and 12 on the card give 17 stored, or
// 5 without the card. An unknown quality code shows up as -1 pictures left.
void FillStatus(const TarqState& state, KxStatus& out) {
    const TarqStatus& status = state.status;
    native::CameraClockToKxClock(status.ClockValue(), &out.clock);
    out.cameraValue = status.Word(2);
    out.picturesStored = AsShort(static_cast<uint16_t>(
        status.MemoryCount() + (state.CardInserted() ? status.CardCount() : 0)));
    out.picturesLeft = static_cast<SHORT>(state.RemainingAtQuality());
    out.thumbnailWidth = 96;
    out.thumbnailHeight = 64;
    out.pictureWidth = 756;
    out.pictureHeight = 504;
}

// Just three codes have a level; any other gives -1, which must not be taken for a percentage.
SHORT BatteryPercent(uint8_t code) {
    switch (code) {
        case 0:
            return 100;
        case 1:
            return 50;
        case 2:
            return 0;
        default:
            return -1;
    }
}

void FillDetail(const TarqState& state, bool extended, KxStatusDetail& out) {
    const TarqStatus& status = state.status;
    const bool card = state.CardInserted();
    out.battery = BatteryPercent(status.Battery());
    out.cameraState = status.CameraState();
    out.cardInserted = card ? 1 : 0;
    out.memoryFirst = 1;
    out.memoryCount = AsShort(status.MemoryCount());
    // Card pictures are numbered on from those in memory: with 4 in memory the card starts at 5.
    // Without a card both fields are -1, which keeps "no card" apart from an empty card with a
    // count of 0.
    out.cardFirst = card ? AsShort(static_cast<uint16_t>(status.MemoryCount() + 1)) : kNone;
    out.cardCount = card ? AsShort(status.CardCount()) : kNone;
    // The fields below are left untouched for a caller that did not ask for the extended record.
    if (!extended) return;
    // The cast drops the fraction: a reading of 21 gives 2.625 + 6.5 + 1000 = 1009.125, stored as
    // 1009.
    out.exposureReading = static_cast<SHORT>(status.ExposureReading() * 0.125 + 6.5 + 1000.0);
    out.memoryWord = AsShort(status.MemoryWord());
    for (int i = 0; i < kQualityCodes; ++i) {
        out.memoryCounters[i] = AsShort(status.MemoryCounter(i));
        out.memoryLeft[i] = AsShort(status.MemoryLeft(i));
        out.cardCounters[i] = card ? AsShort(status.CardCounter(i)) : kNone;
        out.cardLeft[i] = card ? AsShort(status.CardLeft(i)) : kNone;
    }
    std::memset(out.cardLabel, 0, sizeof out.cardLabel);
    // One byte less than the field is copied, so the last zero from the memset always ends the
    // label.
    if (card) std::memcpy(out.cardLabel, status.CardLabel(), sizeof out.cardLabel - 1);
}

SHORT RunCommand(TarqState& state, uint8_t opcode) {
    return MapLinkResult(TarqCommand(*state.link, opcode));
}

}  // namespace

// Counts for the card when one is inserted, the same choice TarqTakePictureOp makes for where the
// picture goes. The range test comes first because the quality code is used to pick a counter;
// codes of 3 and above give -1.
int TarqState::RemainingAtQuality() const {
    const uint8_t quality = status.Quality();
    if (quality >= kQualityCodes) return -1;
    return static_cast<SHORT>(CardInserted() ? status.CardLeft(quality)
                                             : status.MemoryLeft(quality));
}

// Either output may be null. The refresh runs before anything is filled in, so a failed one leaves
// both records as they were.
SHORT TarqStatusOp(KxCamera& camera, KxStatus* status, KxStatusDetail* detail) {
    if (!ServesSelector(TarqOperation::kStatus, camera.selector)) return KX_ERR_UNSUPPORTED;
    TarqState& state = *StateOf(camera);
    const SHORT refreshed = TarqRefresh(state);
    if (refreshed != KX_OK) return refreshed;
    if (status != nullptr) FillStatus(state, *status);
    if (detail != nullptr && FillsTarqDetail(camera.selector)) {
        FillDetail(state, camera.selector == KX_SELECT_TARQ, *detail);
    }
    return KX_OK;
}

SHORT TarqResetOp(KxCamera& camera) {
    if (!ServesSelector(TarqOperation::kReset, camera.selector)) return KX_ERR_UNSUPPORTED;
    TarqState& state = *StateOf(camera);
    const SHORT refreshed = TarqRefresh(state);
    if (refreshed != KX_OK) return refreshed;
    state.link->Sleep(10);
    return RunCommand(state, kOpResetCamera);
}

SHORT TarqTakePictureOp(KxCamera& camera, int* number) {
    if (!ServesSelector(TarqOperation::kTakePicture, camera.selector)) return KX_ERR_UNSUPPORTED;
    TarqState& state = *StateOf(camera);
    const SHORT refreshed = TarqRefresh(state);
    if (refreshed != KX_OK) return refreshed;
    const int remaining = state.RemainingAtQuality();
    // Must be tested before the count: an unknown quality also yields -1 remaining, and would
    // otherwise be reported as a full memory.
    if (state.status.Quality() >= kQualityCodes) return KX_ERR_INTERNAL;
    if (remaining <= 0) return KX_ERR_MEMORY_FULL;
    const bool card = state.CardInserted();
    state.link->Sleep(10);
    const SHORT taken = RunCommand(state, card ? kOpTakePictureToCard : kOpTakePictureToMemory);
    if (taken != KX_OK) return taken;
    state.link->Sleep(10);
    TarqStatus after;
    // The status is read again into a local record because the counts from the refresh predate the
    // picture. The state keeps the older counts until its next refresh.
    const TarqResult read = TarqReadStatus(*state.link, after);
    if (read != kTarqOk) return MapLinkResult(read);
    *number = after.MemoryCount() + (card ? after.CardCount() : 0);
    return KX_OK;
}

// Erases whole stores, not single pictures: -1 both, -2 memory, -3 card. A missing card is an
// error only for -3; with -1 just the memory is erased. A store that is already empty gets no
// command and counts as success.
SHORT TarqDeleteOp(KxCamera& camera, SHORT which) {
    constexpr SHORT kAll = -1, kMemory = -2, kCard = -3;
    if (!ServesSelector(TarqOperation::kDelete, camera.selector)) return KX_ERR_UNSUPPORTED;
    if (which != kAll && which != kMemory && which != kCard) return KX_ERR_PARAMETER;
    TarqState& state = *StateOf(camera);
    const SHORT refreshed = TarqRefresh(state);
    if (refreshed != KX_OK) return refreshed;
    state.link->Sleep(10);
    const bool card = state.CardInserted();
    if (which == kCard && !card) return KX_ERR_NO_CARD;
    if (which != kMemory && card && state.status.CardCount() > 0) {
        const SHORT erased = RunCommand(state, kOpEraseCard);
        // A failed card erase ends the call here, so with -1 the memory pictures are still there.
        if (erased != KX_OK) return erased;
    }
    if (which != kCard && state.status.MemoryCount() > 0) return RunCommand(state, kOpEraseMemory);
    return KX_OK;
}

}  // namespace velmora::tarq
