/*
 * Sits between a camera's protocol code and its CameraLine and keeps the camera's current bit rate
 * and a closed flag. ReadByte drops bytes sent at another rate and turns line events into
 * callbacks or an empty result. A closed line, a failed send or a hang-up sets the flag, and
 * nothing here clears it.
 */
#include "camsim/camera_port.h"

#include <utility>

namespace velmora::camsim {

CameraPort::CameraPort(CameraLine& line, Events events) : line_(line), events_(std::move(events)) {
    line_.SetCameraRate(rate_);
}

std::optional<uint8_t> CameraPort::ReadByte(uint32_t timeoutMs) {
    while (true) {
        const LineInput in = line_.Receive(timeoutMs);
        switch (in.kind) {
            case LineInput::Kind::Closed:
                closed_ = true;
                return std::nullopt;
            case LineInput::Kind::Timeout:
                return std::nullopt;
            case LineInput::Kind::Break:
                // Without a handler the break is skipped and the wait begins again with the full
                // timeout.
                if (!events_.onBreak) continue;
                events_.onBreak();
                return std::nullopt;
            case LineInput::Kind::Byte:
                if (in.hostRate != 0 && in.hostRate != rate_) {
                    if (events_.onNoise) events_.onNoise();
                    continue;
                }
                return in.byte;
        }
    }
}

bool CameraPort::Send(std::span<const uint8_t> bytes) {
    if (!line_.Send(bytes)) {
        closed_ = true;
        return false;
    }
    return true;
}

void CameraPort::SetRate(uint32_t rate) {
    rate_ = rate;
    line_.SetCameraRate(rate);
}

void CameraPort::Hangup() {
    line_.Hangup();
    closed_ = true;
}

}  // namespace velmora::camsim
