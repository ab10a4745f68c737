// The faults that strike a command before the camera answers it: a dropped
// line, silence, a stall, a refusal or a busy answer. The same for every
// camera; only the answer bytes and the log's head differ.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "camsim/camera_port.h"
#include "camsim/exchange_log.h"
#include "camsim/fault_plan.h"

namespace velmora::camsim {

struct CommandRefusal {
    uint8_t refused;
    std::optional<uint8_t> busy;  // none: the protocol has no busy answer, a busy camera refuses
};

// The bytes the Extra fault puts on the line after an answer.
inline constexpr uint8_t kStrayBytes[] = {0x55, 0xAA};

// True when a fault takes the `ordinal`-th command: it is logged under
// `head` and the camera goes on to the next one. A stall waits here and is
// noted in `*outcome`, and the command goes on.
bool StrikeCommandFaults(const FaultPlan& faults, uint32_t ordinal, const std::string& head,
                         const CommandRefusal& refusal, CameraPort& port, ExchangeLog& log,
                         std::string* outcome);

}  // namespace velmora::camsim
