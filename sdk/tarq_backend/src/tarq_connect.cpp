/*
 * Establishes and recovers the serial connection and keeps the state's copy of the camera status
 * current. Connecting starts with break pulses at the lowest speed, finds the best speed and
 * settles on one that works. Later operations call the refresh first, which tries a plain status
 * read and reconnects only if that fails. A speed counts as working once a status read succeeds at
 * it, and both entry points return KX_OK only with a fresh status stored.
 */
#include "tarq_connect.h"

#include "tarq_commands.h"

namespace velmora::tarq {
namespace {

constexpr int kConnectAttempts = 10;
constexpr int kReconnectAttempts = 10;

void StoreStatus(TarqState& state, const TarqStatus& status) {
    state.status = status;
    state.cardFlags = status.Flags();
}

void ResetToLowestSpeed(TarqState& state) {
    TarqLinkSetSpeed(*state.link, kLowestSpeedIndex);
    state.currentSpeed = kLowestSpeedIndex;
}

// Reads the status after a speed change; stores it when it arrives.
bool StatusAtNewSpeed(TarqState& state) {
    TarqStatus status;
    if (TarqReadStatus(*state.link, status) != kTarqOk) return false;
    StoreStatus(state, status);
    return true;
}

// Steps down from the best speed until the camera answers at one.
SHORT SpeedSettle(TarqState& state) {
    TarqLink& link = *state.link;
    link.retryCount = kNormalRetries;
    TarqBreakPulse(link, 300, 300);
    ResetToLowestSpeed(state);
    bool settled = false;
    for (int speed = state.bestSpeed; speed >= kLowestSpeedIndex; --speed) {
        if (TarqSetLineSpeed(link, speed) == kTarqOk) {
            link.Sleep(200);
            if (StatusAtNewSpeed(state)) {
                state.currentSpeed = speed;
                settled = true;
                break;
            }
            TarqBreakPulse(link, 300, 300);
        }
        link.Sleep(200);
    }
    link.retryCount = kNormalRetries;
    return settled ? KX_OK : KX_ERR_COMMUNICATION;
}

}  // namespace

// Touches no TarqState, so a caller can look at a new status without replacing the stored one.
TarqResult TarqReadStatus(TarqLink& link, TarqStatus& into) {
    return TarqCommand(link, kOpReadStatus, 0, 0, into.bytes.data());
}

void TarqBreakPulse(TarqLink& link, uint32_t raisedMs, uint32_t afterMs) {
    TarqLinkBreak(link, BreakAction::kRaise);
    link.Sleep(raisedMs);
    TarqLinkBreak(link, BreakAction::kDrop);
    link.Sleep(afterMs);
}

SHORT TarqConnect(TarqState& state) {
    TarqLink& link = *state.link;
    for (int attempt = 1;; ++attempt) {
        TarqBreakPulse(link, 300, 1000);
        TarqBreakPulse(link, 300, 300);
        // No repeats within a probe, since the surrounding loop already tries ten times with fresh
        // break pulses. The normal count is put back on failure here and on success by
        // SpeedSettle.
        link.retryCount = 0;
        TarqLinkSetSpeed(link, kLowestSpeedIndex);
        state.bestSpeed = state.currentSpeed = kLowestSpeedIndex;
        link.Sleep(200);
        TarqStatus status;
        if (TarqReadStatus(link, status) == kTarqOk) {
            StoreStatus(state, status);
            link.Sleep(10);
            break;
        }
        if (attempt == kConnectAttempts) {
            link.retryCount = kNormalRetries;
            return KX_ERR_COMMUNICATION;
        }
    }
    state.bestSpeed = TarqLinkMaxSpeed(link);
    if (state.bestSpeed == 0) {
        // The port cannot tell its fastest rate: find it by trying.
        state.bestSpeed = kLowestSpeedIndex;
        // Climbs one step at a time and stops at the first failure, so bestSpeed is the last speed
        // confirmed by a status: success at 2 and 3 but not 4 leaves 3.
        for (int speed = kLowestSpeedIndex + 1; speed <= kHighestSpeedIndex; ++speed) {
            if (TarqSetLineSpeed(link, speed) != kTarqOk) break;
            link.Sleep(200);
            if (!StatusAtNewSpeed(state)) break;
            state.bestSpeed = speed;
            link.Sleep(10);
        }
    }
    return SpeedSettle(state);
}

SHORT TarqRefresh(TarqState& state) {
    TarqLink& link = *state.link;
    link.retryCount = 0;
    bool answered = StatusAtNewSpeed(state);
    // Goes straight back to the best speed each time. The pauses before the speed command add up
    // to 1.8 seconds a round, so a silent camera holds the caller for at least 18 seconds before
    // the step-down search begins.
    for (int attempt = 0; !answered && attempt < kReconnectAttempts; ++attempt) {
        link.Sleep(1000);
        TarqBreakPulse(link, 300, 300);
        link.retryCount = kNormalRetries;
        ResetToLowestSpeed(state);
        link.Sleep(200);
        if (TarqSetLineSpeed(link, state.bestSpeed) != kTarqOk) continue;
        state.currentSpeed = state.bestSpeed;
        link.Sleep(400);
        answered = StatusAtNewSpeed(state);
    }
    if (answered) {
        link.Sleep(10);
        link.retryCount = kNormalRetries;
        return KX_OK;
    }
    ResetToLowestSpeed(state);
    // Last resort: accepts a lower speed if the best one no longer works.
    return SpeedSettle(state);
}

}  // namespace velmora::tarq
