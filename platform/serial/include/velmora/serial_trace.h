// The wire trace: with VELMORA_TRACE=FILE in the environment, every port
// SerialOpen opens records what happens on the line into FILE, one line per
// event with a monotonic time stamp (seconds of CLOCK_MONOTONIC):
//
//   5012.104233 COM1 open sim:/tmp/line.sock
//   5012.204518 COM1 rate 9600
//   5012.304771 COM1 -> 8 | 1b 53 00 00 00 00 00 00 | .S......
//   5015.305102 COM1 time-out: 1 byte(s) wanted, 0 queued after 3000 ms
//
// "->" is what the host writes, "=>" a byte sent immediately, "<-" what it
// reads; rate and framing changes, breaks, flushes, modem lines, control
// blocks and failed calls have lines of their own. Without the variable no
// port is wrapped, so the trace costs nothing when off.
#pragma once

#include <memory>
#include <string>

#include "velmora/serial_port.h"

namespace velmora {

inline constexpr char kSerialTraceVariable[] = "VELMORA_TRACE";

// `port` as it is when no trace is asked for; otherwise wrapped so that
// every call is recorded under `name`. A trace file that cannot be opened
// is reported once on stderr and the port works untraced.
std::unique_ptr<SerialPort> TraceSerialPort(std::unique_ptr<SerialPort> port,
                                            const std::string& name, const std::string& device);

}  // namespace velmora
