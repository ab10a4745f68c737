/*
 * Stateless helpers for port implementations: what a request may ask for, what the control block
 * means, and how to wait for input. The validators only answer yes or no, leaving the error to the
 * caller. The wait loop gets its clock, byte count and sleep from the caller, so it depends on no
 * particular device.
 */
#include "port_rules.h"

#include <algorithm>
#include <cstdint>

namespace velmora {
namespace {

constexpr uint8_t kWriteInfinite = 0x01;

}  // namespace

bool IsSupportedBitRate(uint32_t bitsPerSecond) {
    switch (bitsPerSecond) {
        case 9600:
        case 19200:
        case 38400:
        case 57600:
        case 115200:
        case 230400:
            return true;
        default:
            return false;
    }
}

bool IsValidLineControl(uint8_t dataBits, uint8_t parity, uint8_t stopBits) {
    if (dataBits < 5 || dataBits > 8 || parity > 4 || stopBits > 2) {
        return false;
    }
    return stopBits != 1 || dataBits == 5;
}

uint8_t ModemLinesToDrop(uint8_t onMask, uint8_t offMask) {
    constexpr uint8_t kLines = kSerialModemDtr | kSerialModemRts;
    // A mask with foreign bits is inverted first: 0xFD becomes 0x02. A mask of line bits alone is
    // used as it stands, so 0 drops nothing.
    const uint8_t named = (offMask & ~kLines) != 0 ? static_cast<uint8_t>(~offMask) : offMask;
    return static_cast<uint8_t>(named & ~onMask & kLines);
}

SerialDcb InitialSerialDcb() {
    SerialDcb dcb{};
    dcb.writeTimeout = 6000;  // 60 s
    dcb.readTimeout = 6000;
    dcb.handshakeFlags = 0x01;    // DTR on
    dcb.flowReplaceFlags = 0x40;  // RTS on
    dcb.timeoutFlags = 0x02;      // normal read time-out processing
    dcb.xonChar = 0x11;
    dcb.xoffChar = 0x13;
    return dcb;
}

bool HasInfiniteWriteTimeout(const SerialDcb& dcb) {
    return (dcb.timeoutFlags & kWriteInfinite) != 0;
}

uint32_t WriteTimeoutMs(const SerialDcb& dcb) {
    return dcb.writeTimeout * 10u;
}

// Running out of time returns 0 with *queued below count, so callers must compare the two.
// Counting comes before the deadline check, so a zero time-out still counts once.
APIRET WaitUntilQueued(Clock& clock, ULONG count, ULONG timeoutMs, ULONG* queued,
                       const std::function<APIRET(ULONG*)>& queuedNow,
                       const std::function<APIRET(uint32_t, ULONG)>& block) {
    // Deadlines are compared as signed distances on the 32-bit counter.
    timeoutMs = std::min<ULONG>(timeoutMs, INT32_MAX);
    const uint32_t deadline = clock.NowMs() + timeoutMs;
    for (;;) {
        if (const APIRET rc = queuedNow(queued); rc != 0) {
            return rc;
        }
        if (*queued >= count) {
            return 0;
        }
        const int32_t remaining = static_cast<int32_t>(deadline - clock.NowMs());
        if (remaining <= 0) {
            return 0;
        }
        if (const APIRET rc = block(static_cast<uint32_t>(remaining), *queued); rc != 0) {
            return rc;
        }
    }
}

SerialQueue SerialQueueOf(size_t count, uint16_t size) {
    // 70000 is reported as 65535; a bare cast would wrap it to 4464.
    return SerialQueue{static_cast<uint16_t>(std::min<size_t>(count, 0xFFFF)), size};
}

}  // namespace velmora
