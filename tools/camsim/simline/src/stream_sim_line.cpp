/*
 * Carries bytes between a simulated camera and its host over one descriptor and gives them the
 * timing and garbling of a UART line. Pump takes in what the host has sent; TakeData and TakeEvent
 * stamp it and append it to arrivals_, from which Read and Queued use only entries whose time has
 * come. Control events keep their place among the bytes, so the host state that Read applies can
 * lag behind what Pump has seen. Send resamples and paces if asked, then hands over to WriteAll.
 * Both directions set hostClosed_, and no lock guards the shared state, so calls on one object
 * must not overlap.
 */
#include "stream_sim_line.h"

#include <poll.h>
#include <sys/socket.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <thread>

#include "uart_resampler.h"
#include "velmora/termios_rates.h"

namespace velmora {
namespace {

using Clock = std::chrono::steady_clock;

// A host that takes nothing for this long is taken as gone.
constexpr auto kSendStallLimit = std::chrono::seconds(10);
// Paced sending hands bytes over in slices of about this much line time.
constexpr auto kPaceSlice = std::chrono::milliseconds(1);

// Splits a span into whole seconds and the rest, so 1,500,000,000 ns gives {1, 500000000}. A
// negative span becomes zero because ppoll and nanosleep reject negative times.
timespec ToTimespec(std::chrono::nanoseconds span) {
    if (span.count() < 0) {
        span = std::chrono::nanoseconds(0);
    }
    return timespec{static_cast<time_t>(span.count() / 1000000000),
                    static_cast<long>(span.count() % 1000000000)};
}

}  // namespace

StreamSimLine::StreamSimLine(int fd, bool ownsFd, Transport transport,
                             const SimLineOptions& options)
    : fd_(fd),
      ownsFd_(ownsFd),
      transport_(transport),
      options_(options),
      cameraRate_(options.cameraRate) {}

StreamSimLine::~StreamSimLine() {
    if (ownsFd_) {
        close(fd_);
    }
}

SimLineStatus StreamSimLine::Fail(const std::string& what, int error) {
    lastError_ = what + ": " + std::strerror(error);
    return SimLineStatus::kError;
}

// Ten bits go on the line per byte: start, eight data, stop. At 9600 this gives 1,041,666 ns,
// rounded down. Rate 0 gives no delay instead of a division by zero.
std::chrono::nanoseconds StreamSimLine::ByteTime(uint32_t bitsPerSecond) const {
    if (bitsPerSecond == 0) {
        return std::chrono::nanoseconds(0);
    }
    return std::chrono::nanoseconds(10LL * 1000000000LL / bitsPerSecond);
}

// On the framed socket this is the rate from the last bit rate frame taken in. A pseudo-terminal
// is asked for its present setting instead. A result of 0 makes TakeData and Send skip the
// resampling.
uint32_t StreamSimLine::WireRate() {
    if (transport_ == Transport::kFramedSocket) {
        return wireRate_;
    }
    termios settings{};
    if (tcgetattr(fd_, &settings) != 0) {
        return 0;
    }
    return RateForTermiosSpeed(cfgetospeed(&settings));
}

// Reads until the descriptor would block, so it must be non-blocking or the last read would hang.
// Entries already in arrivals_ stay readable after hostClosed_ is set.
void StreamSimLine::Pump() {
    uint8_t chunk[4096];
    while (!hostClosed_) {
        const ssize_t n = read(fd_, chunk, sizeof chunk);
        if (n > 0) {
            if (transport_ == Transport::kFramedSocket) {
                decoder_.Feed(chunk, static_cast<size_t>(n));
                LineFrame frame;
                // One read can complete several frames, so the decoder is emptied before the next
                // read.
                while (decoder_.Next(&frame)) {
                    TakeFrame(frame);
                }
                // Frames completed before the malformed one are already queued. Setting
                // hostClosed_ ends the outer loop and stops later reads.
                if (decoder_.Broken()) {
                    lastError_ = "the host sent a malformed frame";
                    hostClosed_ = true;
                }
            } else {
                TakeData(chunk, static_cast<size_t>(n));
            }
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            return;
        }
        // End of stream, or a reset connection: the host has gone.
        hostClosed_ = true;
    }
}

// Data goes straight to TakeData; the other known kinds become one event, queued at the end. A
// payload too short for its kind is dropped without an error.
void StreamSimLine::TakeFrame(const LineFrame& frame) {
    SimLineEvent event;
    const std::vector<uint8_t>& payload = frame.payload;
    switch (frame.type) {
        case LineFrameType::kData:
            TakeData(payload.data(), payload.size());
            return;
        case LineFrameType::kBitRate:
            if (payload.size() < 4) {
                return;
            }
            // Changed at once, because the data frames that follow were sent at this rate.
            // readRate_ changes only when Read reaches the event.
            wireRate_ = LineFrameU32(payload, 0);
            event.kind = SimLineEventKind::kBitRate;
            event.bitRate = wireRate_;
            break;
        case LineFrameType::kLineControl:
            if (payload.size() < 3) {
                return;
            }
            event.kind = SimLineEventKind::kLineControl;
            event.dataBits = payload[0];
            event.parity = payload[1];
            event.stopBits = payload[2];
            break;
        case LineFrameType::kBreakOn:
        case LineFrameType::kBreakOff:
            event.kind = frame.type == LineFrameType::kBreakOn ? SimLineEventKind::kBreakOn
                                                               : SimLineEventKind::kBreakOff;
            break;
        case LineFrameType::kModemLines:
            if (payload.empty()) {
                return;
            }
            event.kind = SimLineEventKind::kModemLines;
            event.modemLines = payload[0] & (kSimLineDtr | kSimLineRts);
            break;
        case LineFrameType::kFlushInput:
            event.kind = SimLineEventKind::kFlushInput;
            break;
        case LineFrameType::kFlushOutput:
            // The drop must come before the event is queued: DropBytesNotYetArrived works from the
            // back and stops at an event, so in the other order it would remove nothing.
            DropBytesNotYetArrived();
            event.kind = SimLineEventKind::kFlushOutput;
            break;
        default:
            return;  // a kind of a later version
    }
    TakeEvent(event);
}

// Stamps each byte with the time its last bit is in. With timing on, an idle line and a 9600 host,
// three bytes come due about 1.04, 2.08 and 3.12 ms from now.
void StreamSimLine::TakeData(const uint8_t* bytes, size_t count) {
    std::vector<uint8_t> garbled;
    const uint32_t wireRate = WireRate();
    if (options_.garbleOnRateMismatch && wireRate != 0 && wireRate != cameraRate_) {
        // `bytes` now points into `garbled`, which therefore lives outside this block. The count
        // can change too, since the receiver finds its own start edges.
        garbled = ResampleUartBytes(bytes, count, wireRate, cameraRate_);
        bytes = garbled.data();
        count = garbled.size();
    }
    const Time now = Clock::now();
    Time at = now;
    const auto byteTime = options_.timing ? ByteTime(wireRate) : std::chrono::nanoseconds(0);
    if (options_.timing) {
        // New bytes line up behind those still on the line; after a pause they start from now.
        at = std::max(now, receiveLineFreeAt_);
    }
    for (size_t i = 0; i < count; ++i) {
        at += byteTime;
        arrivals_.push_back(Arrival{false, bytes[i], SimLineEvent{}, at});
    }
    receiveLineFreeAt_ = at;
}

// Stamped no earlier than the end of the byte directly before it, so an event does not overtake
// the data it follows.
void StreamSimLine::TakeEvent(const SimLineEvent& event) {
    const Time at = std::max(Clock::now(), receiveLineFreeAt_);
    arrivals_.push_back(Arrival{true, 0, event, at});
}

// Removes bytes from the back until it meets an event or a byte that has arrived. With stamps 1 ms
// ago, in 1 ms and in 2 ms, the last two go. The line then counts as free, so new bytes do not
// wait for dropped ones.
void StreamSimLine::DropBytesNotYetArrived() {
    const Time now = Clock::now();
    while (!arrivals_.empty() && !arrivals_.back().isEvent && arrivals_.back().at > now) {
        arrivals_.pop_back();
    }
    receiveLineFreeAt_ = now;
}

void StreamSimLine::WaitForHost(Time until) {
    const auto span = until - Clock::now();
    if (span.count() <= 0) {
        return;
    }
    const timespec timeout = ToTimespec(std::chrono::duration_cast<std::chrono::nanoseconds>(span));
    // After a hang-up ppoll would return at once each time and make Read spin, so the time is
    // simply slept.
    if (hostClosed_) {
        nanosleep(&timeout, nullptr);
        return;
    }
    pollfd watch{fd_, POLLIN, 0};
    ppoll(&watch, 1, &timeout, nullptr);
}

// Hands over due bytes up to the first event. With "ab", an event and "cd" all due, a read of 4
// returns kEvent with 2 bytes, and the next one starts at "cd". `*got` counts for every status,
// not just kOk.
SimLineStatus StreamSimLine::Read(uint8_t* buffer, size_t count, uint32_t timeoutMs, size_t* got,
                                  SimLineEvent* event) {
    *got = 0;
    const Time deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        Pump();
        const Time now = Clock::now();
        while (*got < count && !arrivals_.empty() && !arrivals_.front().isEvent &&
               arrivals_.front().at <= now) {
            buffer[(*got)++] = arrivals_.front().byte;
            arrivals_.pop_front();
        }
        // A count of 0 does not end here, so such a call waits for an event until the deadline.
        if (count > 0 && *got == count) {
            return SimLineStatus::kOk;
        }
        if (!arrivals_.empty() && arrivals_.front().isEvent && arrivals_.front().at <= now) {
            *event = arrivals_.front().event;
            arrivals_.pop_front();
            ApplyToReadPosition(*event);
            return SimLineStatus::kEvent;
        }
        // The hang-up is reported only once the queue is empty, so bytes still on the line can be
        // read first.
        if (arrivals_.empty() && hostClosed_) {
            return SimLineStatus::kHostClosed;
        }
        // Tested after a pump and a delivery, so a time-out of 0 still returns what is there.
        if (now >= deadline) {
            return SimLineStatus::kTimedOut;
        }
        WaitForHost(std::min(deadline, WakeTime(count - *got)));
    }
}

StreamSimLine::Time StreamSimLine::WakeTime(size_t wanted) const {
    // Sleep through the arrivals of the bytes asked for, not byte by byte;
    // the first event ends the wait.
    const Time now = Clock::now();
    // Stays at the maximum when the queue is empty; Read then limits the wait to its deadline.
    Time wake = Time::max();
    for (const Arrival& arrival : arrivals_) {
        if (arrival.at > now) {
            wake = arrival.at;
        }
        if (arrival.isEvent || (wanted > 0 && --wanted == 0)) {
            break;
        }
    }
    return wake;
}

// Counts the bytes a Read could deliver now before it meets an event: "ab", an event and "c" give
// 2.
size_t StreamSimLine::Queued() {
    Pump();
    const Time now = Clock::now();
    size_t queued = 0;
    for (const Arrival& arrival : arrivals_) {
        if (arrival.isEvent || arrival.at > now) {
            break;
        }
        ++queued;
    }
    return queued;
}

// With timing on, the call blocks for about as long as the bytes occupy the line.
SimLineStatus StreamSimLine::Send(const uint8_t* bytes, size_t count) {
    Pump();
    if (hostClosed_) {
        return SimLineStatus::kHostClosed;
    }
    std::vector<uint8_t> garbled;
    const uint32_t hostRate = WireRate();
    if (options_.garbleOnRateMismatch && hostRate != 0 && hostRate != cameraRate_) {
        // The rates are swapped against TakeData, because here the camera is the sender.
        garbled = ResampleUartBytes(bytes, count, cameraRate_, hostRate);
        bytes = garbled.data();
        count = garbled.size();
    }
    if (!options_.timing) {
        return WriteAll(bytes, count);
    }
    const auto byteTime = ByteTime(cameraRate_);
    // At 115200 a byte takes 86,805 ns, so a slice is 11 bytes. At 9600 the division gives 0 and
    // is raised to 1, without which the loop would not advance. The inner max prevents a division
    // by zero at rate 0.
    const size_t slice = std::max<size_t>(
        1, static_cast<size_t>(kPaceSlice / std::max(byteTime, std::chrono::nanoseconds(1))));
    // Kept across calls, so back-to-back sends share one line. Time spent idle is not saved up for
    // a burst.
    sendLineFreeAt_ = std::max(Clock::now(), sendLineFreeAt_);
    for (size_t sent = 0; sent < count;) {
        const size_t n = std::min(slice, count - sent);
        // A byte reaches the host once its ten bits are on the line.
        sendLineFreeAt_ += byteTime * static_cast<int64_t>(n);
        std::this_thread::sleep_until(sendLineFreeAt_);
        const SimLineStatus status = WriteAll(bytes + sent, n);
        if (status != SimLineStatus::kOk) {
            return status;
        }
        sent += n;
        // Takes in host bytes between slices, so that they are stamped near their arrival and not
        // at the end of a long send.
        Pump();
    }
    return SimLineStatus::kOk;
}

SimLineStatus StreamSimLine::WriteAll(const uint8_t* bytes, size_t count) {
    std::vector<uint8_t> framed;
    if (transport_ == Transport::kFramedSocket) {
        // One byte more than the maximum payload makes two frames, the second with a single byte.
        // A count of 0 makes none and returns kOk.
        for (size_t at = 0; at < count; at += kLineFrameMaxPayload) {
            AppendLineFrame(framed, LineFrameType::kData, bytes + at,
                            std::min(kLineFrameMaxPayload, count - at));
        }
        bytes = framed.data();
        count = framed.size();
    }
    const Time stallLimit = Clock::now() + kSendStallLimit;
    size_t written = 0;
    while (written < count) {
        // MSG_NOSIGNAL turns the SIGPIPE of a closed peer into EPIPE, handled below. send works
        // only on sockets, hence write for the pseudo-terminal.
        const ssize_t n = transport_ == Transport::kFramedSocket
                              ? send(fd_, bytes + written, count - written, MSG_NOSIGNAL)
                              : write(fd_, bytes + written, count - written);
        if (n > 0) {
            written += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && (errno == EPIPE || errno == ECONNRESET)) {
            hostClosed_ = true;
            return SimLineStatus::kHostClosed;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            return Fail("sending to the host", errno);
        }
        if (Clock::now() >= stallLimit) {
            return Fail("sending to the host", ETIMEDOUT);
        }
        // Waits in steps of at most 100 ms so that the stall limit is looked at regularly.
        pollfd watch{fd_, POLLOUT, 0};
        poll(&watch, 1, 100);
    }
    return SimLineStatus::kOk;
}

void StreamSimLine::SetCameraRate(uint32_t bitsPerSecond) {
    // Bytes the host sent so far were sampled at the old rate.
    Pump();
    // Bytes already in arrivals_ keep their values; the new rate counts from the next Pump or
    // Send.
    cameraRate_ = bitsPerSecond;
}

// Called by Read as it returns an event. Only kinds with a lasting state are stored; flushes and
// line control are just reported.
void StreamSimLine::ApplyToReadPosition(const SimLineEvent& event) {
    switch (event.kind) {
        case SimLineEventKind::kBitRate:
            readRate_ = event.bitRate;
            break;
        case SimLineEventKind::kBreakOn:
        case SimLineEventKind::kBreakOff:
            readBreak_ = event.kind == SimLineEventKind::kBreakOn;
            break;
        case SimLineEventKind::kModemLines:
            readModemLines_ = event.modemLines;
            break;
        default:
            break;
    }
}

// The rate at the point Read has got to. If the host goes from 9600 to 115200 behind five unread
// bytes, the framed line still gives 9600 here, while LatestHostRate gives 115200.
uint32_t StreamSimLine::HostRate() {
    return transport_ == Transport::kFramedSocket ? readRate_ : WireRate();
}

uint32_t StreamSimLine::LatestHostRate() {
    Pump();
    return WireRate();
}

}  // namespace velmora
