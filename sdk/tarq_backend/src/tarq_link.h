// The serial link to one Tarq camera: port set-up, line speeds, exact-count
// reads with deadlines, writes with a queue test, immediate control bytes,
// drain, break and flush. Every operation returns a TarqResult.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "tarq.h"
#include "tarq_backend.h"
#include "tarq_protocol_constants.h"
#include "tarq_result.h"
#include "velmora/clock.h"
#include "velmora/serial_port.h"

namespace velmora::tarq {

inline constexpr uint16_t kTransmitBufferSize = 2048;
inline constexpr uint16_t kReceiveBufferSize = 4096;
inline constexpr int kLowestSpeedIndex = 1;
inline constexpr int kHighestSpeedIndex = 6;

// Bit rate of a speed index 1..6; 0 for any other index.
uint32_t SpeedBitRate(int speedIndex);

struct TarqLink {
    std::unique_ptr<SerialPort> port;
    int speedIndex = 0;
    std::unique_ptr<uint8_t[]> transmit;
    uint16_t transmitLength = 0;
    std::unique_ptr<uint8_t[]> receive;
    uint16_t receiveCount = 0;
    KxProgressCallback progress = nullptr;  // of a running firmware download
    ULONG progressUser = 0;
    int16_t retryCount = kNormalRetries;
    uint8_t checksum = 0;

    // Waits go through the port's clock so that tests run them virtually.
    Clock& LinkClock() { return port ? port->PortClock() : SystemClock(); }
    void Sleep(uint32_t ms) { LinkClock().SleepMs(ms); }
};

enum class BreakAction { kRaise = 0, kDrop = 1 };
enum class FlushWhich { kOutput = 0, kInput = 1, kBoth = 2 };

TarqResult TarqLinkOpen(TarqLink& link, int portNumber);
TarqResult TarqLinkClose(TarqLink& link);
TarqResult TarqLinkSetSpeed(TarqLink& link, int speedIndex);
// The highest speed index the port supports; 0 when it cannot tell.
int TarqLinkMaxSpeed(TarqLink& link);
TarqResult TarqLinkWrite(TarqLink& link, uint32_t waitMs);
TarqResult TarqLinkRead(TarqLink& link, uint32_t timeoutMs);
TarqResult TarqLinkPutControl(TarqLink& link, uint8_t byte);
TarqResult TarqLinkDrain(TarqLink& link);
TarqResult TarqLinkBreak(TarqLink& link, BreakAction action);
TarqResult TarqLinkFlush(TarqLink& link, FlushWhich which);

}  // namespace velmora::tarq
