// Finding the camera and keeping in touch with it: the first contact with
// its speed negotiation, and the status refresh that starts every operation
// and reconnects a camera that has gone quiet. Results are SDK codes.
#pragma once

#include "tarq_state.h"

namespace velmora::tarq {

// Command 0x7F into `into`; a link result.
TarqResult TarqReadStatus(TarqLink& link, TarqStatus& into);
// Break raised for t1 (+100 ms), dropped (the line back at 9600), wait t2.
void TarqBreakPulse(TarqLink& link, uint32_t raisedMs, uint32_t afterMs);

SHORT TarqConnect(TarqState& state);
SHORT TarqRefresh(TarqState& state);

}  // namespace velmora::tarq
