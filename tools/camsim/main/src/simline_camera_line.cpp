/*
 * Presents a simulated serial line to a camera as timed input and output. Receive accepts a host
 * when none is connected, then turns the line's reads and events into single bytes, breaks and
 * timeouts. A host that goes away only drops the connection: the server stays, and a later Receive
 * can accept another. The camera's rate is remembered across connections. Hangup ends this for
 * good by giving up the server too.
 */
#include "simline_camera_line.h"

#include <algorithm>
#include <chrono>

namespace velmora::camsim {

SimLineCameraLine::SimLineCameraLine(std::unique_ptr<SimLineServer> server, bool ratesVisible,
                                     ExchangeLog& log)
    : server_(std::move(server)), ratesVisible_(ratesVisible), log_(log) {}

bool SimLineCameraLine::Connect(uint32_t timeoutMs) {
    if (line_) return true;
    if (!server_) return false;
    const SimLineStatus status = server_->Accept(timeoutMs, &line_);
    if (status == SimLineStatus::kError) log_.Write("line: " + server_->LastError());
    if (status != SimLineStatus::kOk) return false;
    // A new connection knows nothing of a rate set earlier, so the remembered one is applied
    // before any byte is read.
    line_->SetCameraRate(cameraRate_);
    log_.Write("line: host connected");
    return true;
}

LineInput SimLineCameraLine::Receive(uint32_t timeoutMs) {
    // A break that arrived together with a byte was kept back by the previous call and is
    // delivered first, without waiting.
    if (held_) {
        const LineInput in = *held_;
        held_.reset();
        return in;
    }
    if (!server_) return {LineInput::Kind::Closed, 0, 0};
    const LineInput timedOut{LineInput::Kind::Timeout, 0, 0};
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (true) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        // Past the deadline the difference is negative and would turn into a huge unsigned wait
        // without the clamp to 0.
        const uint32_t wait = static_cast<uint32_t>(std::max<int64_t>(0, left.count()));
        // Waiting for a host and waiting for a byte draw on the same deadline.
        if (!Connect(wait)) return timedOut;
        uint8_t byte = 0;
        size_t got = 0;
        SimLineEvent event;
        const SimLineStatus status = line_->Read(&byte, 1, wait, &got, &event);
        // Bytes are read one at a time so that each carries the host's rate; 0 stands for a rate
        // that cannot be seen.
        const LineInput data{LineInput::Kind::Byte, byte, ratesVisible_ ? line_->HostRate() : 0};
        switch (status) {
            case SimLineStatus::kOk:
                return data;
            case SimLineStatus::kTimedOut:
                return got ? data : timedOut;
            case SimLineStatus::kEvent:
                // Only a break means something to a camera; rates are read per byte.
                if (event.kind == SimLineEventKind::kBreakOn) {
                    const LineInput brk{LineInput::Kind::Break, 0, 0};
                    if (!got) return brk;
                    // The byte goes out first, and the break follows on the next call.
                    held_ = brk;
                    return data;
                }
                if (got) return data;
                // Leaves only the switch; the loop reads on with the time that remains.
                break;
            case SimLineStatus::kHostClosed:
            case SimLineStatus::kError:
                log_.Write(status == SimLineStatus::kError ? "line: " + line_->LastError()
                                                           : "line: host closed the port");
                // The camera sees a timeout, possibly before its time is up, rather than Closed,
                // which is kept for the state after Hangup.
                line_.reset();
                return timedOut;
        }
        // With no time left, further events that are not breaks must not keep the loop running.
        if (wait == 0) return timedOut;
    }
}

// False means only that there is no server any more. A failed write drops the connection and still
// counts as sent.
bool SimLineCameraLine::Send(std::span<const uint8_t> bytes) {
    if (!server_) return false;
    // Nobody listening: the bytes go into an open cable.
    if (!line_) return true;
    if (line_->Send(bytes.data(), bytes.size()) != SimLineStatus::kOk) {
        log_.Write("line: " + line_->LastError());
        line_.reset();
    }
    return true;
}

void SimLineCameraLine::SetCameraRate(uint32_t bitsPerSecond) {
    cameraRate_ = bitsPerSecond;
    if (line_) line_->SetCameraRate(bitsPerSecond);
}

// From here on Connect and Send return false, and Receive reports Closed once a held break has
// been delivered.
void SimLineCameraLine::Hangup() {
    line_.reset();
    server_.reset();
}

}  // namespace velmora::camsim
