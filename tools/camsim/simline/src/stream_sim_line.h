// A SimLine over one file descriptor: the framed virtual line (a connected
// Unix socket) or the raw master side of a pseudo-terminal.
#pragma once

#include <chrono>
#include <deque>
#include <vector>

#include "velmora/simline.h"
#include "velmora/virtual_line_frame.h"

namespace velmora {

class StreamSimLine final : public SimLine {
  public:
    enum class Transport { kFramedSocket, kPseudoTerminalMaster };

    // Takes `fd` (non-blocking) when `ownsFd`.
    StreamSimLine(int fd, bool ownsFd, Transport transport, const SimLineOptions& options);
    ~StreamSimLine() override;
    StreamSimLine(const StreamSimLine&) = delete;
    StreamSimLine& operator=(const StreamSimLine&) = delete;

    SimLineStatus Read(uint8_t* buffer, size_t count, uint32_t timeoutMs, size_t* got,
                       SimLineEvent* event) override;
    SimLineStatus Send(const uint8_t* bytes, size_t count) override;
    size_t Queued() override;
    void SetCameraRate(uint32_t bitsPerSecond) override;
    uint32_t CameraRate() const override { return cameraRate_; }
    uint32_t HostRate() override;
    uint32_t LatestHostRate() override;
    bool HostBreak() override { return readBreak_; }
    uint8_t HostModemLines() override { return readModemLines_; }
    const std::string& LastError() const override { return lastError_; }

  private:
    using Time = std::chrono::steady_clock::time_point;

    // A data byte or a control event, visible to the camera from `at` on.
    struct Arrival {
        bool isEvent;
        uint8_t byte;
        SimLineEvent event;
        Time at;
    };

    // Takes in everything the host has sent so far, without waiting.
    void Pump();
    void TakeFrame(const LineFrame& frame);
    void TakeData(const uint8_t* bytes, size_t count);
    void TakeEvent(const SimLineEvent& event);
    void DropBytesNotYetArrived();
    void ApplyToReadPosition(const SimLineEvent& event);
    // When the next `wanted` bytes (or the event before them) have arrived.
    Time WakeTime(size_t wanted) const;
    // Waits until `until`, or until the host sends something.
    void WaitForHost(Time until);
    SimLineStatus WriteAll(const uint8_t* bytes, size_t count);
    SimLineStatus Fail(const std::string& what, int error);
    uint32_t WireRate();
    std::chrono::nanoseconds ByteTime(uint32_t bitsPerSecond) const;

    int fd_;
    bool ownsFd_;
    Transport transport_;
    SimLineOptions options_;
    LineFrameDecoder decoder_;
    std::deque<Arrival> arrivals_;
    bool hostClosed_ = false;
    uint32_t cameraRate_;
    // The host's rate as the stream has carried it so far (the bytes taken
    // in next were sent at it), and the host's state where Read has got to.
    uint32_t wireRate_ = kLineInitialBitRate;
    uint32_t readRate_ = kLineInitialBitRate;
    bool readBreak_ = false;
    uint8_t readModemLines_ = kSimLineDtr | kSimLineRts;
    Time receiveLineFreeAt_{};
    Time sendLineFreeAt_{};
    std::string lastError_;
};

}  // namespace velmora
