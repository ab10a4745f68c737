// The byte layer of the Zolk camera: port set-up, bit-rate switching with
// the camera, line breaks, commands sent byte by byte, and the camera's
// answers (a handshake pair, checked blocks, or nothing). Every call returns
// 0 or kZolkFailed and leaves the cause in the link's last error.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>

#include "tarq.h"
#include "velmora/clock.h"
#include "velmora/serial_port.h"
#include "zolk_backend.h"
#include "zolk_protocol_constants.h"

namespace velmora::zolk {

inline constexpr int kZolkFailed = -1;
inline constexpr uint32_t kDefaultReplyTimeoutMs = 3000;

// Link error codes (the last error).
enum ZolkLinkError : int32_t {
    kErrNone = 0,
    kErrNoMemory = 11,
    kErrPortSetup = 13,
    kErrPortUnavailable = 14,
    kErrRateRefused = 15,
    kErrSend = 17,
    kErrRead = 18,
    kErrUnexpected = 19,
    kErrSendWaiting = 20,
    kErrTimeout = 21,
    kErrRetries = 22,
    kErrRefused = 23,
    kErrNoEot = 24,
};

// Internal statuses of the command layer: a type of their own, so that a
// status handed on where an SDK code belongs does not compile;
// ZolkStatusToError is the one way across.
enum class ZolkInternalStatus : int {
    kStatusOk = 0,
    kStatusAlreadyOpen = 1,
    kStatusBadArgument = 2,
    kStatusProtocol = 3,
    kStatusNoMemory = 4,
    kStatusPort = 6,
    kStatusInternal = 7,
    kStatusLink = 8,
    kStatusCancelled = 10,
};
using enum ZolkInternalStatus;

struct ZolkLink {
    std::unique_ptr<SerialPort> port;
    uint16_t rateWord = 0;
    uint32_t rate = 0;
    uint32_t replyTimeoutMs = kDefaultReplyTimeoutMs;
    uint32_t ackMode = 0;
    uint32_t downloadMode = 0;
    uint32_t blockSize = 0;
    int32_t lastError = kErrNone;
    int32_t errorDetail = 0;
    uint32_t bytesBeforeFailure = 0;
    uint16_t longExposure = 0;

    Clock& LinkClock() { return port ? port->PortClock() : SystemClock(); }
    void Sleep(uint32_t ms) { LinkClock().SleepMs(ms); }
    int Fail(int32_t error, int32_t detail = 0) {
        lastError = error;
        errorDetail = detail;
        return kZolkFailed;
    }
};

// Command ids that select how an answer is received.
enum class ZolkCommandId : int {
    kThumbnail = 0,     // A
    kData = 3,          // c
    kShortStatus = 4,   // J
    kFullStatus = 5,    // S
    kColorMatrix = 6,   // V0001
    kTable = 7,         // V0002
    kConfig = 8,        // S, token C
    kIdNumber = 10,     // S, token I
    kIdent = 11,        // S
    kBlockSize = 13,    // O
    kClock = 14,        // t
    kWriteConfig = 15,  // W
    kWriteId = 16,      // Z
    kErase = 17,        // E
    kResetMode = 18,    // N
    kTake = 19,         // T
    kPrepare = 20,      // Y
    kLoader = 21,       // R
    kDownload = 22,     // D
    kExposure = 26,     // X
};

// What the D command sends: the firmware file and the caller's progress.
struct ZolkFirmware {
    std::span<const uint8_t> file;
    const KxProgress* progress = nullptr;
};

int ZolkLinkOpen(ZolkLink& link, int portNumber);
void ZolkLinkClose(ZolkLink& link);
int ZolkLinkBreakOn(ZolkLink& link);
int ZolkLinkBreakOff(ZolkLink& link);
// Sends the 6-byte B command and switches the port to `rate`.
int ZolkLinkSetRate(ZolkLink& link, uint32_t rate, std::span<const uint8_t> command,
                    bool acknowledge);

// Sends bytes one at a time with the transmit-status checks.
int ZolkLinkSend(ZolkLink& link, std::span<const uint8_t> bytes);
// Waits up to the reply time-out for one byte; on time-out sends CAN.
int ZolkLinkWaitByte(ZolkLink& link, uint8_t* byte);

// `answerOrFlag` is the answer length for the answer kinds and the
// acknowledge flag for the confirmed kind.
int ZolkLinkTransact(ZolkLink& link, ZolkCommandId id, std::span<const uint8_t> command,
                     uint32_t answerOrFlag, uint8_t* answer);
int ZolkLinkHandshake(ZolkLink& link, ZolkCommandId id, std::span<const uint8_t> command,
                      uint32_t acknowledge);
int ZolkLinkReceive(ZolkLink& link, uint32_t total, uint32_t blockSize, uint32_t offset,
                    bool ackFirst, uint8_t* buffer);

// The firmware download of the D command: sends ESC D and the image blocks
// (in download mode only); internal status.
ZolkInternalStatus ZolkLinkDownload(ZolkLink& link, const ZolkFirmware& firmware);

// Internal status of a link result, and its SDK code.
ZolkInternalStatus ZolkLinkStatus(const ZolkLink& link, int linkResult);
SHORT ZolkStatusToError(ZolkInternalStatus status);

}  // namespace velmora::zolk
