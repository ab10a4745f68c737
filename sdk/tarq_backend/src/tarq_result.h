// Results of the Tarq link and command protocol, and their mapping to the
// SDK's result codes.
#pragma once

#include "velmora/os_types.h"

namespace velmora::tarq {

// A type of its own, so that a link result handed on where an SDK code
// belongs does not compile; MapLinkResult is the one way across.
enum class TarqResult : int {
    kTarqOk = 0,
    kTarqInvalid = 1,  // speed index or command variant out of range
    kTarqNoMemory = 2,
    kTarqRefused = 3,   // negative acknowledgement, handshake echo mismatch
    kTarqFailed = 4,    // non-zero completion byte
    kTarqChecksum = 6,  // received block still wrong after the retries
    kTarqTimeout = 7,   // time-out, unexpected answer, short write
    kTarqDevice = 8,    // host serial call failed
    kTarqCancelled = 10,
    kTarqVerifyFailed = 11,  // firmware read-back differs
    kTarqBusy = 12,
};
using enum TarqResult;

// The SDK code for a link or protocol result.
SHORT MapLinkResult(TarqResult result);
// The SDK code for an image library result (-620 is its out-of-memory).
SHORT MapImagingResult(int result);

}  // namespace velmora::tarq
