// What every serial port implementation agrees on: the rates and line
// controls it accepts, the control block it starts with, and how the control
// block's write time-out, and how waits for input loop.
#pragma once

#include <functional>

#include "velmora/serial_port.h"

namespace velmora {

// The rates of the set-bit-rate requests: 9600..57600 and 115200, 230400.
bool IsSupportedBitRate(uint32_t bitsPerSecond);
constexpr uint32_t kLowestBitRate = 9600;
constexpr uint32_t kHighestVirtualBitRate = 230400;

// Data bits 5..8; parity 0 none, 1 odd, 2 even, 3 mark, 4 space; stop bits
// 0 one, 1 one and a half (5 data bits only), 2 two.
bool IsValidLineControl(uint8_t dataBits, uint8_t parity, uint8_t stopBits);

// The modem lines (kSerialModem…) a set-modem-lines request drops. The
// off-mask names the lines to drop; one with other bits set is the host's
// own form, where the 0 bits drop lines (0xFD: RTS). A line also in the
// on-mask is raised, not dropped.
uint8_t ModemLinesToDrop(uint8_t onMask, uint8_t offMask);

// The control block a port has before anyone sets it.
SerialDcb InitialSerialDcb();

// No time limit on writes (time-out flags bit 0).
bool HasInfiniteWriteTimeout(const SerialDcb& dcb);
uint32_t WriteTimeoutMs(const SerialDcb& dcb);

// The loop of WaitForInput: `queuedNow` counts the bytes waiting;
// `block(ms, queued)` sleeps at most `ms` or until more may have come.
APIRET WaitUntilQueued(Clock& clock, ULONG count, ULONG timeoutMs, ULONG* queued,
                       const std::function<APIRET(ULONG*)>& queuedNow,
                       const std::function<APIRET(uint32_t, ULONG)>& block);

// A receive or transmit queue as the 16-bit query reports it.
SerialQueue SerialQueueOf(size_t count, uint16_t size);

}  // namespace velmora
