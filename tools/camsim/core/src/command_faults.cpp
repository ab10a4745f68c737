/*
 * Applies the planned faults to one command. Dropping and silence come first and end the exchange
 * without an answer, while refusal and busy send one byte. True means the exchange is finished and
 * logged, false that the answer is still to be sent.
 */
#include "camsim/command_faults.h"

#include <chrono>
#include <thread>

namespace velmora::camsim {

bool StrikeCommandFaults(const FaultPlan& faults, uint32_t ordinal, const std::string& head,
                         const CommandRefusal& refusal, CameraPort& port, ExchangeLog& log,
                         std::string* outcome) {
    if (faults.Hits(FaultKind::Drop, ordinal)) {
        log.Write(head + " fault: line dropped");
        port.Hangup();
        return true;
    }
    if (faults.Hits(FaultKind::Silent, ordinal)) {
        log.Write(head + " fault: silent");
        return true;
    }
    // A stall only delays: a Nak or Busy aimed at the same ordinal still strikes after the sleep.
    if (auto stall = faults.At(FaultKind::Stall, ordinal)) {
        *outcome = " fault: stalled " + std::to_string(stall->stallMs) + " ms;";
        std::this_thread::sleep_for(std::chrono::milliseconds(stall->stallMs));
    }
    const bool busy = faults.Hits(FaultKind::Busy, ordinal);
    if (faults.Hits(FaultKind::Nak, ordinal) || (busy && !refusal.busy)) {
        port.SendByte(refusal.refused);
        log.Write(head + " fault: refused");
        return true;
    }
    if (busy) {
        port.SendByte(*refusal.busy);
        log.Write(head + " fault: busy");
        return true;
    }
    return false;
}

}  // namespace velmora::camsim
