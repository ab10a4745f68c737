#include "virtual_line_port.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "port_rules.h"
#include "serial_error.h"

namespace velmora {
namespace {

// How long the bit-rate query waits for the simulator's greeting.
constexpr uint32_t kGreetingWaitMs = 1000;
// A frame once started is finished; a simulator that takes nothing for this
// long is taken as gone.
constexpr uint32_t kFrameStallLimitMs = 10000;
// Only a size to report in queue queries; received_ is not limited by it.
constexpr uint16_t kQueueSize = 4096;

// The signed difference keeps this right when the 32-bit clock wraps: with the deadline at 0x10
// and the clock at 0xFFFFFFF0, 32 ms remain. It holds for deadlines less than 2^31 ms away.
bool Passed(Clock& clock, uint32_t deadlineMs) {
    return static_cast<int32_t>(deadlineMs - clock.NowMs()) <= 0;
}

// Never negative, because poll() takes a negative timeout as waiting for ever.
int RemainingMs(Clock& clock, uint32_t deadlineMs) {
    return std::max(0, static_cast<int32_t>(deadlineMs - clock.NowMs()));
}

}  // namespace

std::unique_ptr<SerialPort> VirtualLinePort::Connect(const std::string& socketPath, APIRET* error) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path must leave room for its terminating zero, which the copy below includes.
    if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path) {
        errno = socketPath.empty() ? ENOENT : ENAMETOOLONG;
        *error = SerialErrorFromErrno(errno);
        return nullptr;
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    // Non-blocking, so that a simulator whose queue of hosts is full is
    // reported busy instead of holding the open.
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = SerialErrorFromErrno(errno);
        return nullptr;
    }
    if (connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        // close() may change errno, so the cause is kept first and put back for the caller.
        const int saved = errno == EAGAIN ? EBUSY : errno;
        close(fd);
        errno = saved;
        *error = SerialErrorFromErrno(saved);
        return nullptr;
    }
    *error = kSerialOk;
    // From here the port owns the descriptor and closes it in its destructor.
    return std::unique_ptr<SerialPort>(new VirtualLinePort(fd));
}

VirtualLinePort::VirtualLinePort(int fd) : fd_(fd) {}

VirtualLinePort::~VirtualLinePort() {
    close(fd_);
}

Clock& VirtualLinePort::PortClock() {
    return SystemClock();
}

// Reads until the socket is empty. Only a broken frame stream is an error, and only for the call
// that finds it; end of stream and other read errors just mark the simulator as gone, and later
// calls succeed without reading.
APIRET VirtualLinePort::Pump() {
    uint8_t chunk[4096];
    while (!simulatorGone_) {
        const ssize_t n = read(fd_, chunk, sizeof chunk);
        if (n > 0) {
            decoder_.Feed(chunk, static_cast<size_t>(n));
            LineFrame frame;
            // One chunk may hold several frames, or only part of one that a later chunk completes.
            while (decoder_.Next(&frame)) {
                if (frame.type == LineFrameType::kData) {
                    received_.insert(received_.end(), frame.payload.begin(), frame.payload.end());
                } else if (frame.type == LineFrameType::kHello && frame.payload.size() >= 5) {
                    greeted_ = true;
                    // The rate is in payload bytes 1 to 4, hence the minimum of five bytes. Byte 0
                    // is not looked at.
                    highestRate_ = LineFrameU32(frame.payload, 1);
                }
            }
            if (decoder_.Broken()) {
                simulatorGone_ = true;
                return Fail(EPROTO);
            }
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return kSerialOk;
        }
        // The simulator has gone: what it sent stays readable, like bytes
        // already in a UART's queue when the cable is pulled.
        simulatorGone_ = true;
    }
    return kSerialOk;
}

// A timeout is not an error here: the result is kSerialOk with *timedOut set, so a caller that
// passes a deadline must check the flag.
APIRET VirtualLinePort::SendFrame(const std::vector<uint8_t>& frame, bool hasDeadline,
                                  uint32_t deadlineMs, bool* timedOut) {
    Clock& clock = PortClock();
    *timedOut = false;
    size_t sent = 0;
    uint32_t stallLimit = clock.NowMs() + kFrameStallLimitMs;
    while (sent < frame.size()) {
        // Without MSG_NOSIGNAL, writing to a closed peer would raise SIGPIPE, which by default
        // ends the process.
        const ssize_t n = send(fd_, frame.data() + sent, frame.size() - sent, MSG_NOSIGNAL);
        if (n > 0) {
            sent += static_cast<size_t>(n);
            stallLimit = clock.NowMs() + kFrameStallLimitMs;
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            simulatorGone_ = true;
            return Fail(errno);
        }
        uint32_t waitUntil = stallLimit;
        // The caller's deadline counts only while nothing is sent. If 400 bytes of a 1000-byte
        // frame are out, the deadline no longer matters, and the call fails only after 10000 ms in
        // which the socket takes nothing; each byte taken restarts that limit.
        if (sent == 0 && hasDeadline) {
            if (Passed(clock, deadlineMs)) {
                *timedOut = true;
                return kSerialOk;
            }
            waitUntil = deadlineMs;
        } else if (Passed(clock, stallLimit)) {
            return Fail(ETIMEDOUT);
        }
        pollfd watch{fd_, POLLOUT, 0};
        poll(&watch, 1, RemainingMs(clock, waitUntil));
    }
    return kSerialOk;
}

// Sends without a deadline, so timedOut cannot become true and needs no check.
APIRET VirtualLinePort::SendControl(LineFrameType type, const uint8_t* payload, size_t size) {
    std::vector<uint8_t> frame;
    AppendLineFrame(frame, type, payload, size);
    bool timedOut = false;
    return SendFrame(frame, false, 0, &timedOut);
}

APIRET VirtualLinePort::ReadAvailable(void* buffer, ULONG count, ULONG* actual) {
    *actual = 0;
    if (const APIRET rc = Pump(); rc != kSerialOk) {
        return rc;
    }
    const ULONG n = static_cast<ULONG>(std::min<size_t>(count, received_.size()));
    std::copy_n(received_.begin(), n, static_cast<uint8_t*>(buffer));
    received_.erase(received_.begin(), received_.begin() + n);
    *actual = n;
    return kSerialOk;
}

APIRET VirtualLinePort::Write(const void* buffer, ULONG count, ULONG* actual) {
    *actual = 0;
    Clock& clock = PortClock();
    const bool hasDeadline = !HasInfiniteWriteTimeout(ControlBlock());
    const uint32_t deadline = clock.NowMs() + WriteTimeoutMs(ControlBlock());
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    while (*actual < count) {
        const size_t n = std::min<size_t>(kLineFrameMaxPayload, count - *actual);
        std::vector<uint8_t> frame;
        AppendLineFrame(frame, LineFrameType::kData, bytes + *actual, n);
        bool timedOut = false;
        if (const APIRET rc = SendFrame(frame, hasDeadline, deadline, &timedOut); rc != kSerialOk) {
            return rc;
        }
        if (timedOut) {
            break;  // the count taken tells the caller
        }
        *actual += static_cast<ULONG>(n);
    }
    return kSerialOk;
}

APIRET VirtualLinePort::SetBitRate(uint32_t bitsPerSecond) {
    if (!IsSupportedBitRate(bitsPerSecond)) {
        return Fail(EINVAL);
    }
    std::vector<uint8_t> frame;
    AppendLineFrameU32(frame, LineFrameType::kBitRate, bitsPerSecond);
    bool timedOut = false;
    if (const APIRET rc = SendFrame(frame, false, 0, &timedOut); rc != kSerialOk) {
        return rc;
    }
    // Kept only after the frame is out, so that QueryBitRates does not report a rate the simulator
    // was never sent. No answer is awaited.
    bitRate_ = bitsPerSecond;
    return kSerialOk;
}

APIRET VirtualLinePort::SetLineControl(uint8_t dataBits, uint8_t parity, uint8_t stopBits) {
    if (!IsValidLineControl(dataBits, parity, stopBits)) {
        return Fail(EINVAL);
    }
    const uint8_t payload[3] = {dataBits, parity, stopBits};
    return SendControl(LineFrameType::kLineControl, payload, sizeof payload);
}

// An ordinary data frame will do, since this object holds back no output that the byte would have
// to overtake.
APIRET VirtualLinePort::TransmitImmediate(uint8_t byte) {
    return SendControl(LineFrameType::kData, &byte, 1);
}

APIRET VirtualLinePort::SetBreak(bool on) {
    return SendControl(on ? LineFrameType::kBreakOn : LineFrameType::kBreakOff, nullptr, 0);
}

APIRET VirtualLinePort::SetModemLines(uint8_t onMask, uint8_t offMask) {
    constexpr uint8_t kLines = kSerialModemDtr | kSerialModemRts;
    const uint8_t drop = ModemLinesToDrop(onMask, offMask);
    // The frame carries the resulting state of both lines, not the change. Raising comes last, so
    // a line in onMask ends up on: with both lines on, dropping DTR alone sends just the RTS bit.
    const uint8_t lines = static_cast<uint8_t>(((modemLines_ & ~drop) | onMask) & kLines);
    if (const APIRET rc = SendControl(LineFrameType::kModemLines, &lines, 1); rc != kSerialOk) {
        return rc;
    }
    // Stored only after sending, so the next change starts from what the simulator was last told.
    modemLines_ = lines;
    return kSerialOk;
}

// Waits for the greeting, as only that brings the highest rate; without one the rate is reported
// as 0. greeted_ stays set, so later queries do not wait.
APIRET VirtualLinePort::QueryBitRates(SerialBitRates* rates) {
    Clock& clock = PortClock();
    const uint32_t deadline = clock.NowMs() + kGreetingWaitMs;
    for (;;) {
        if (const APIRET rc = Pump(); rc != kSerialOk) {
            return rc;
        }
        if (greeted_ || simulatorGone_ || Passed(clock, deadline)) {
            break;
        }
        pollfd watch{fd_, POLLIN, 0};
        poll(&watch, 1, RemainingMs(clock, deadline));
    }
    *rates = SerialBitRates{bitRate_, kLowestBitRate, highestRate_};
    return kSerialOk;
}

APIRET VirtualLinePort::QueryComStatus(uint8_t* status) {
    // Immediate bytes go to the line at once; none is ever held back.
    *status = 0;
    return kSerialOk;
}

APIRET VirtualLinePort::QueryReceiveQueue(SerialQueue* queue) {
    // Counts bytes still in the socket too, not just those taken in earlier.
    if (const APIRET rc = Pump(); rc != kSerialOk) {
        return rc;
    }
    *queue = SerialQueueOf(received_.size(), kQueueSize);
    return kSerialOk;
}

// Sending calls hand their frames to the socket before they return, so this side has no queue to
// count.
APIRET VirtualLinePort::QueryTransmitQueue(SerialQueue* queue) {
    *queue = SerialQueueOf(0, kQueueSize);
    return kSerialOk;
}

APIRET VirtualLinePort::FlushInput() {
    // Bytes still in the socket are taken in first, or they would turn up as fresh input after the
    // flush.
    if (const APIRET rc = Pump(); rc != kSerialOk) {
        return rc;
    }
    received_.clear();
    return SendControl(LineFrameType::kFlushInput, nullptr, 0);
}

// Nothing waits on this side; the simulator is merely told.
APIRET VirtualLinePort::FlushOutput() {
    return SendControl(LineFrameType::kFlushOutput, nullptr, 0);
}

// The first callback takes in and counts the input, the second passes the time until more may have
// come.
APIRET VirtualLinePort::WaitForInput(ULONG count, ULONG timeoutMs, ULONG* queued) {
    return WaitUntilQueued(
        PortClock(), count, timeoutMs, queued,
        [this](ULONG* now) {
            const APIRET rc = Pump();
            *now = static_cast<ULONG>(received_.size());
            return rc;
        },
        [this](uint32_t ms, ULONG) {
            // A closed socket always polls as readable, so poll() would return at once and the
            // wait would spin. Sleeping lets the timeout run out normally.
            if (simulatorGone_) {
                PortClock().SleepMs(ms);
                return kSerialOk;
            }
            // Every wake-up brings new bytes: the socket is readable only then.
            pollfd watch{fd_, POLLIN, 0};
            if (poll(&watch, 1, static_cast<int>(ms)) < 0 && errno != EINTR) {
                return Fail(errno);
            }
            return kSerialOk;
        });
}

}  // namespace velmora
