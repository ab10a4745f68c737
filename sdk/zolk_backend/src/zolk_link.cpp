#include "zolk_link.h"

#include <cstdio>
#include <new>

namespace velmora::zolk {
namespace {

constexpr uint32_t kSettleMs = 100;
constexpr uint16_t kPortTimeout10Ms = 1000;
constexpr uint32_t kTransmitPollMs = 10;
constexpr int kTransmitChecks = 3;
constexpr uint32_t kSendWaitingLimitMs = 10000;
constexpr int kRateAttempts = 3;
constexpr uint32_t kRateAckSettleMs = 400;

// The opener lives in a function-local static, so it is constructed on first use and does not
// depend on the initialisation order of other files.
ZolkPortOpener& Opener() {
    static ZolkPortOpener opener;
    return opener;
}

// Opens through the installed opener; an allocation that fails on the way
// is the link's memory error, never an exception out of the SDK.
ZolkLinkError OpenPort(const char* name, std::unique_ptr<SerialPort>* port) {
    try {
        APIRET error = 0;
        *port = Opener() ? Opener()(name, &error) : nullptr;
    } catch (const std::bad_alloc&) {
        return kErrNoMemory;
    } catch (...) {
        // Other exceptions leave the port empty but still return kErrNone, so callers must test
        // the pointer as well as the result.
        port->reset();
    }
    return kErrNone;
}

// Changes only the link's own record of the modes; nothing is sent to the camera and the port is
// not touched.
void ResetModes(ZolkLink& link) {
    link.rate = kResetRate;
    link.blockSize = kResetBlockSize;
    link.ackMode = 0;
    link.downloadMode = 0;
}

int ConfigurePort(ZolkLink& link) {
    SerialPort& port = *link.port;
    SerialDcb dcb{};
    if (port.QueryDcb(&dcb) != 0) return kZolkFailed;
    dcb.writeTimeout = kPortTimeout10Ms;
    dcb.handshakeFlags = 0;
    dcb.flowReplaceFlags = 0;
    dcb.errorReplacementChar = 0;
    dcb.breakReplacementChar = 0;
    if (port.SetDcb(dcb) != 0) return kZolkFailed;
    link.Sleep(kSettleMs);
    if (port.SetLineControl(8, 0, 0) != 0) return kZolkFailed;
    SerialBitRates rates{};
    port.QueryBitRates(&rates);
    if (port.SetBitRate(kResetRate) != 0) return kZolkFailed;
    link.rateWord = static_cast<uint16_t>(kResetRate);
    link.Sleep(kSettleMs);
    port.FlushInput();
    link.Sleep(kSettleMs);
    return 0;
}

// Switches the port and keeps the rate word; a refused rate keeps the old.
int SwitchPortRate(ZolkLink& link, uint32_t rate) {
    if (link.port->SetBitRate(rate) != 0) return link.Fail(kErrRateRefused);
    link.rateWord = static_cast<uint16_t>(rate);
    return 0;
}

}  // namespace

void SetZolkPortOpener(ZolkPortOpener opener) {
    Opener() = std::move(opener);
}

// Discards the previous link state, including any port still held, and builds a new one. A failed
// probe reports the port as unavailable, whereas a failure after a successful probe counts as a
// set-up error.
int ZolkLinkOpen(ZolkLink& link, int portNumber) {
    link = ZolkLink{};
    char name[] = "COM ";
    name[3] = static_cast<char>('0' + portNumber % 10);
    // Availability probe: one open that is closed again at once, so that a
    // line that takes one connection per open is free for the real one.
    std::unique_ptr<SerialPort> probe;
    if (OpenPort(name, &probe) == kErrNoMemory) return link.Fail(kErrNoMemory);
    if (!probe) return link.Fail(kErrPortUnavailable, -1);
    probe.reset();
    if (OpenPort(name, &link.port) == kErrNoMemory) return link.Fail(kErrNoMemory);
    if (!link.port) return link.Fail(kErrPortSetup);
    link.Sleep(kSettleMs);
    if (ConfigurePort(link) != 0) {
        // Dropping the port leaves the link closed, so a later ZolkLinkClose returns at once.
        link.port.reset();
        return link.Fail(kErrPortSetup);
    }
    ResetModes(link);
    return 0;
}

void ZolkLinkClose(ZolkLink& link) {
    if (!link.port) return;
    link.port->FlushInput();
    link.Sleep(kSettleMs);
    link.port.reset();
}

int ZolkLinkBreakOn(ZolkLink& link) {
    if (link.port->SetBreak(true) != 0) return kZolkFailed;
    link.Sleep(kSettleMs);
    return 0;
}

// Ends the break and returns both the port and the recorded modes to their reset values. The modes
// are reset last, so a refused rate leaves the old record in place.
int ZolkLinkBreakOff(ZolkLink& link) {
    if (link.port->SetBreak(false) != 0) return kZolkFailed;
    link.Sleep(kSettleMs);
    if (link.port->SetBitRate(kResetRate) != 0) return kZolkFailed;
    link.rateWord = static_cast<uint16_t>(kResetRate);
    link.Sleep(kSettleMs);
    ResetModes(link);
    return 0;
}

// Each byte goes out as an immediate transmit, which is attempted only when the previous one is no
// longer pending.
int ZolkLinkSend(ZolkLink& link, std::span<const uint8_t> bytes) {
    SerialPort& port = *link.port;
    uint32_t waitedMs = 0;
    for (uint8_t byte : bytes) {
        if (waitedMs > kSendWaitingLimitMs) link.lastError = kErrSendWaiting;
        for (int check = 1;; ++check) {
            uint8_t status = 0;
            if (port.QueryComStatus(&status) != 0) return link.Fail(kErrSend);
            if ((status & kSerialStatusImmediatePending) == 0) break;
            // Three checks with two pauses between them allow a pending byte about 20 ms before
            // the send fails.
            if (check == kTransmitChecks) return link.Fail(kErrSend);
            link.Sleep(kTransmitPollMs);
            waitedMs += kTransmitPollMs;
        }
        if (port.TransmitImmediate(byte) != 0) return link.Fail(kErrSend);
    }
    return 0;
}

int ZolkLinkWaitByte(ZolkLink& link, uint8_t* byte) {
    SerialPort& port = *link.port;
    Clock& clock = link.LinkClock();
    const uint32_t deadline = clock.NowMs() + link.replyTimeoutMs;
    for (;;) {
        SerialQueue queue{};
        if (port.QueryReceiveQueue(&queue) != 0) return link.Fail(kErrRead);
        if (queue.count >= 1) break;
        const int32_t left = static_cast<int32_t>(deadline - clock.NowMs());
        if (left < 0) {
            link.Fail(kErrTimeout);
            const uint8_t cancel = kCan;
            ZolkLinkSend(link, {&cancel, 1});
            return kZolkFailed;
        }
        ULONG queued = 0;
        if (port.WaitForInput(1, static_cast<ULONG>(left) + 1, &queued) != 0) {
            return link.Fail(kErrRead);
        }
    }
    ULONG actual = 0;
    if (port.ReadAvailable(byte, 1, &actual) != 0 || actual != 1) return link.Fail(kErrRead);
    return 0;
}

int ZolkLinkSetRate(ZolkLink& link, uint32_t rate, std::span<const uint8_t> command,
                    bool acknowledge) {
    link.port->FlushInput();
    link.Sleep(kSettleMs);
    if (ZolkLinkSend(link, command) != 0) return kZolkFailed;
    if (link.downloadMode == 1 || acknowledge) {
        // The command goes out at most three times: once above and twice from this loop. A
        // time-out ends the exchange at once, and only a wrong answer leads to a repeat.
        for (int attempt = 1;; ++attempt) {
            uint8_t answer = 0;
            if (ZolkLinkWaitByte(link, &answer) != 0) return kZolkFailed;
            if (answer == kAck) break;
            if (attempt == kRateAttempts) return kZolkFailed;
            if (ZolkLinkSend(link, command) != 0) return kZolkFailed;
        }
        link.Sleep(kSettleMs);
        // The port must not switch earlier, because the ACK is awaited at the old rate.
        if (SwitchPortRate(link, rate) != 0) return kZolkFailed;
        link.Sleep(kSettleMs);
        link.Sleep(kRateAckSettleMs);
        return 0;
    }
    link.Sleep(kSettleMs);
    if (SwitchPortRate(link, rate) != 0) return kZolkFailed;
    link.Sleep(kSettleMs);
    return 0;
}

// lastError is not cleared by a successful call, so the result is tested first and an old error
// cannot turn success into failure.
ZolkInternalStatus ZolkLinkStatus(const ZolkLink& link, int linkResult) {
    if (linkResult == 0) return kStatusOk;
    switch (link.lastError) {
        case kErrPortUnavailable:
            return kStatusAlreadyOpen;
        case kErrNoMemory:
            return kStatusNoMemory;
        case kErrPortSetup:
            return kStatusPort;
        case kErrUnexpected:
        case kErrRefused:
        case kErrNoEot:
            return kStatusProtocol;
        case kErrSendWaiting:
        case kErrTimeout:
        case kErrRetries:
            return kStatusLink;
        // Covers the refused rate and the send and read errors, among others.
        default:
            return kStatusInternal;
    }
}

SHORT ZolkStatusToError(ZolkInternalStatus status) {
    switch (status) {
        case kStatusOk:
            return KX_OK;
        case kStatusAlreadyOpen:
            return KX_ERR_ALREADY_OPEN;
        case kStatusBadArgument:
            return KX_ERR_PARAMETER;
        // Protocol, port and link failures become one SDK code here, so a caller who needs the
        // difference has to look at the link's last error.
        case kStatusProtocol:
        case kStatusPort:
        case kStatusLink:
            return KX_ERR_COMMUNICATION;
        case kStatusNoMemory:
            return KX_ERR_NO_MEMORY;
        case kStatusInternal:
            return KX_ERR_INTERNAL;
        case kStatusCancelled:
            return KX_ERR_CANCELLED;
        default:
            return KX_OK;
    }
}

}  // namespace velmora::zolk
