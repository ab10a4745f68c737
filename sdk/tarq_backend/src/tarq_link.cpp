#include "tarq_link.h"

#include <algorithm>
#include <cstdio>
#include <new>

namespace velmora::tarq {
namespace {

constexpr uint32_t kSettleMs = 100;
constexpr uint32_t kFlushSettleMs = 50;
constexpr uint32_t kDrainWaitMs = 500;
constexpr int kControlStatusPolls = 20;
constexpr uint32_t kControlStatusPollMs = 10;
constexpr uint16_t kPortTimeout10Ms = 1000;  // 10 s for writes

constexpr uint32_t kSpeedRates[] = {9600, 19200, 38400, 57600, 115200, 230400};

// Applies the port settings the camera needs: 8N1 at 9600 bit/s, no flow
// control. Reads name their own waits.
TarqResult ConfigurePort(TarqLink& link) {
    SerialPort& port = *link.port;
    link.Sleep(kSettleMs);
    SerialDcb dcb{};
    if (port.QueryDcb(&dcb) != 0) return kTarqDevice;
    dcb.writeTimeout = kPortTimeout10Ms;
    dcb.handshakeFlags = 0;
    dcb.flowReplaceFlags = 0;
    dcb.errorReplacementChar = 0;
    dcb.breakReplacementChar = 0;
    if (port.SetDcb(dcb) != 0) return kTarqDevice;
    if (port.SetLineControl(8, 0, 0) != 0) return kTarqDevice;
    link.Sleep(kSettleMs);
    if (port.SetBitRate(SpeedBitRate(kLowestSpeedIndex)) != 0) return kTarqDevice;
    link.speedIndex = kLowestSpeedIndex;
    port.FlushInput();
    port.FlushOutput();
    return kTarqOk;
}

PortOpener& Opener() {
    // Built on first use, so an opener can be installed even during static initialisation.
    static PortOpener opener;
    return opener;
}

// Opens through the installed opener; an allocation that fails on the way
// is the link's memory error, never an exception out of the SDK.
TarqResult OpenPort(const char* name, std::unique_ptr<SerialPort>* port) {
    try {
        APIRET error = 0;
        *port = Opener() ? Opener()(name, &error) : nullptr;
    } catch (const std::bad_alloc&) {
        return kTarqNoMemory;
    } catch (...) {
        // The empty port is the failure signal here: the function still returns kTarqOk, and
        // TarqLinkOpen turns a null port into kTarqDevice.
        port->reset();
    }
    return kTarqOk;
}

}  // namespace

uint32_t SpeedBitRate(int speedIndex) {
    if (speedIndex < kLowestSpeedIndex || speedIndex > kHighestSpeedIndex) return 0;
    // Indexes start at 1: index 5 reads entry 4, 115200.
    return kSpeedRates[speedIndex - 1];
}

void SetPortOpener(PortOpener opener) {
    Opener() = std::move(opener);
}

TarqResult TarqLinkOpen(TarqLink& link, int portNumber) {
    link.transmit.reset(new (std::nothrow) uint8_t[kTransmitBufferSize]());
    link.receive.reset(new (std::nothrow) uint8_t[kReceiveBufferSize]());
    link.progress = nullptr;
    link.progressUser = 0;
    link.retryCount = kNormalRetries;
    TarqResult result = link.transmit && link.receive ? kTarqOk : kTarqNoMemory;
    if (result == kTarqOk) {
        char name[20];
        std::snprintf(name, sizeof name, "COM%d", portNumber);
        result = OpenPort(name, &link.port);
        if (result == kTarqOk) result = link.port ? ConfigurePort(link) : kTarqDevice;
    }
    // Any failure, including one while configuring an opened port, releases port and buffers
    // together, so no half-open link remains.
    if (result != kTarqOk) {
        link.port.reset();
        link.transmit.reset();
        link.receive.reset();
    }
    return result;
}

TarqResult TarqLinkClose(TarqLink& link) {
    if (link.port) {
        link.port->FlushInput();
        // Must come before the port is released, as the wait uses the port's clock.
        link.Sleep(kSettleMs);
        link.port.reset();
    }
    link.transmit.reset();
    link.receive.reset();
    return kTarqOk;
}

TarqResult TarqLinkSetSpeed(TarqLink& link, int speedIndex) {
    const uint32_t rate = SpeedBitRate(speedIndex);
    if (rate == 0) return kTarqInvalid;
    // Empties both queues so that bytes queued for the old rate are not mixed with traffic at the
    // new one.
    link.port->FlushInput();
    link.port->FlushOutput();
    if (link.port->SetBitRate(rate) != 0) return kTarqDevice;
    // Recorded only once the port has accepted the rate; after a failure the old index stands.
    link.speedIndex = speedIndex;
    link.Sleep(kSettleMs);
    return kTarqOk;
}

int TarqLinkMaxSpeed(TarqLink& link) {
    SerialBitRates rates{};
    if (link.port->QueryBitRates(&rates) != 0) return 0;
    // Counts the table rates the port reaches: a highest rate of 57600 passes four entries and
    // gives index 4; one below 9600 gives 0.
    int index = 0;
    while (index < kHighestSpeedIndex && rates.highest >= kSpeedRates[index]) ++index;
    return index;
}

TarqResult TarqLinkWrite(TarqLink& link, uint32_t waitMs) {
    SerialPort& port = *link.port;
    SerialQueue queue{};
    if (port.QueryTransmitQueue(&queue) != 0) return kTarqDevice;
    // An earlier transmission gets a single wait of waitMs to leave the queue; if bytes remain
    // after it, nothing new is written.
    if (queue.count != 0) {
        link.Sleep(waitMs);
        if (port.QueryTransmitQueue(&queue) != 0) return kTarqDevice;
        if (queue.count != 0) return kTarqTimeout;
    }
    ULONG written = 0;
    if (port.Write(link.transmit.get(), link.transmitLength, &written) != 0) return kTarqDevice;
    return written < link.transmitLength ? kTarqTimeout : kTarqOk;
}

TarqResult TarqLinkRead(TarqLink& link, uint32_t timeoutMs) {
    SerialPort& port = *link.port;
    Clock& clock = link.LinkClock();
    const uint32_t start = clock.NowMs();
    const ULONG wanted = std::min<ULONG>(link.receiveCount, kReceiveBufferSize);
    for (;;) {
        SerialQueue queue{};
        if (port.QueryReceiveQueue(&queue) != 0) return kTarqDevice;
        if (queue.count >= wanted) break;
        const uint32_t elapsed = clock.NowMs() - start;
        if (elapsed > timeoutMs) return kTarqTimeout;
        // Waiting on the port replaces the busy poll of the queue count.
        ULONG queued = 0;
        if (port.WaitForInput(wanted, timeoutMs - elapsed + 1, &queued) != 0) return kTarqDevice;
    }
    ULONG actual = 0;
    if (port.ReadAvailable(link.receive.get(), wanted, &actual) != 0 || actual != wanted)
        return kTarqDevice;
    return kTarqOk;
}

TarqResult TarqLinkPutControl(TarqLink& link, uint8_t byte) {
    // Overwrites the start of the transmit buffer, so a frame prepared there must be rebuilt
    // before it is written.
    link.transmit[0] = byte;
    link.transmitLength = 1;
    // Waits up to 20 times 10 ms for a zero status, then sends the byte even if the status never
    // cleared.
    for (int poll = 0; poll < kControlStatusPolls; ++poll) {
        uint8_t status = 0;
        if (link.port->QueryComStatus(&status) == 0 && status == 0) break;
        link.Sleep(kControlStatusPollMs);
    }
    return link.port->TransmitImmediate(byte) == 0 ? kTarqOk : kTarqDevice;
}

TarqResult TarqLinkDrain(TarqLink& link) {
    link.Sleep(kDrainWaitMs);
    SerialQueue queue{};
    if (link.port->QueryReceiveQueue(&queue) != 0 || queue.count == 0) return kTarqOk;
    ULONG actual = 0;
    link.port->ReadAvailable(link.receive.get(), std::min<ULONG>(queue.count, kReceiveBufferSize),
                             &actual);
    return kTarqTimeout;
}

TarqResult TarqLinkBreak(TarqLink& link, BreakAction action) {
    if (action == BreakAction::kRaise) {
        link.port->SetBreak(true);
    } else {
        link.port->SetBreak(false);
        // Dropping the break also resets the rate, so a caller that wants a faster line must set
        // it again.
        link.port->SetBitRate(SpeedBitRate(kLowestSpeedIndex));
        link.speedIndex = kLowestSpeedIndex;
    }
    link.Sleep(kSettleMs);
    return kTarqOk;
}

TarqResult TarqLinkFlush(TarqLink& link, FlushWhich which) {
    // kBoth passes both tests, since each one excludes only the opposite queue.
    if (which != FlushWhich::kOutput) link.port->FlushInput();
    if (which != FlushWhich::kInput) link.port->FlushOutput();
    link.Sleep(kFlushSettleMs);
    return kTarqOk;
}

}  // namespace velmora::tarq
