// The cameras' line over the simulator side of the serial transports (the
// virtual line or a pseudo-terminal). A host that closes its port may open it
// again; the camera keeps its state in between, as a real one would.
#pragma once

#include <memory>
#include <optional>

#include "camsim/camera_line.h"
#include "camsim/exchange_log.h"
#include "velmora/simline.h"

namespace velmora::camsim {

class SimLineCameraLine final : public CameraLine {
  public:
    // `ratesVisible` false (a pseudo-terminal): every byte counts as sent at
    // the camera's rate, since the host's rate changes and breaks never show.
    SimLineCameraLine(std::unique_ptr<SimLineServer> server, bool ratesVisible, ExchangeLog& log);

    LineInput Receive(uint32_t timeoutMs) override;
    bool Send(std::span<const uint8_t> bytes) override;
    void SetCameraRate(uint32_t bitsPerSecond) override;
    void Hangup() override;

  private:
    bool Connect(uint32_t timeoutMs);

    std::unique_ptr<SimLineServer> server_;
    std::unique_ptr<SimLine> line_;
    bool ratesVisible_;
    ExchangeLog& log_;
    uint32_t cameraRate_ = 9600;
    std::optional<LineInput> held_;  // a byte read together with an event
};

}  // namespace velmora::camsim
