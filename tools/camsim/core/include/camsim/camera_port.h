// What every simulated camera does with its CameraLine, whatever its
// protocol: bytes are heard at the camera's own rate only, a rate change is
// passed on to the line, and the line's end is noticed on both directions.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>

#include "camsim/camera_line.h"

namespace velmora::camsim {

class CameraPort {
  public:
    struct Events {
        // Runs on a break, and the wait for a byte ends empty. Without it the
        // camera takes no notice of breaks and goes on waiting.
        std::function<void()> onBreak;
        // Runs when a byte sent at another rate is dropped as noise.
        std::function<void()> onNoise;
    };

    static constexpr uint32_t kPowerOnRate = 9600;

    // Puts the line at the power-on rate.
    explicit CameraPort(CameraLine& line, Events events = {});

    // The next byte within `timeoutMs`; none on a time-out, a break or the
    // line's end.
    std::optional<uint8_t> ReadByte(uint32_t timeoutMs);
    // False once the line is gone.
    bool Send(std::span<const uint8_t> bytes);
    bool SendByte(uint8_t byte) { return Send(std::span<const uint8_t>(&byte, 1)); }
    void SetRate(uint32_t rate);
    // Drops the line as a pulled cable would.
    void Hangup();

    uint32_t Rate() const { return rate_; }
    bool Closed() const { return closed_; }

  private:
    CameraLine& line_;
    Events events_;
    uint32_t rate_ = kPowerOnRate;
    bool closed_ = false;
};

}  // namespace velmora::camsim
