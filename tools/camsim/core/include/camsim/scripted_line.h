// A CameraLine driven by a prepared host script, for in-process tests of
// the cameras: the camera reads the scripted bytes and events in order and
// everything it sends is kept. The line closes when the script ends.
#pragma once

#include <deque>
#include <initializer_list>
#include <span>
#include <vector>

#include "camsim/camera_line.h"

namespace velmora::camsim {

class ScriptedLine final : public CameraLine {
  public:
    // Host bytes sent at `hostRate` (0: rate unknown, as on a pseudo-terminal).
    void HostSends(std::span<const uint8_t> bytes, uint32_t hostRate = 0) {
        for (uint8_t b : bytes) script_.push_back({LineInput::Kind::Byte, b, hostRate});
    }
    void HostSends(std::initializer_list<uint8_t> bytes, uint32_t hostRate = 0) {
        HostSends(std::span<const uint8_t>(bytes.begin(), bytes.size()), hostRate);
    }
    void HostBreaks() { script_.push_back({LineInput::Kind::Break, 0, 0}); }
    void HostPauses() { script_.push_back({LineInput::Kind::Timeout, 0, 0}); }

    LineInput Receive(uint32_t) override {
        if (script_.empty()) return {LineInput::Kind::Closed, 0, 0};
        LineInput in = script_.front();
        script_.pop_front();
        return in;
    }
    bool Send(std::span<const uint8_t> bytes) override {
        if (hungUp_) return false;
        sent_.insert(sent_.end(), bytes.begin(), bytes.end());
        return true;
    }
    void SetCameraRate(uint32_t bitsPerSecond) override { rates_.push_back(bitsPerSecond); }
    void Hangup() override { hungUp_ = true; }

    const std::vector<uint8_t>& Sent() const { return sent_; }
    const std::vector<uint32_t>& Rates() const { return rates_; }
    bool HungUp() const { return hungUp_; }

  private:
    std::deque<LineInput> script_;
    std::vector<uint8_t> sent_;
    std::vector<uint32_t> rates_;
    bool hungUp_ = false;
};

}  // namespace velmora::camsim
