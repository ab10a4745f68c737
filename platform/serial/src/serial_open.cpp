/*
 * Turns a port name into an open port: the name is resolved to a device, the device's prefix
 * selects the virtual line or a terminal, and the result passes through the trace wrapper.
 */
#include <cerrno>
#include <cstdlib>

#include "terminal_port.h"
#include "velmora/serial_port.h"
#include "velmora/serial_trace.h"
#include "virtual_line_port.h"

namespace velmora {
namespace {

constexpr char kVirtualLinePrefix[] = "sim:";

}  // namespace

std::string SerialResolvePortName(const std::string& name) {
    if (name.size() != 4 || name.compare(0, 3, "COM") != 0 || name[3] < '1' || name[3] > '4') {
        return name;
    }
    const std::string variable = "VELMORA_" + name;
    // A variable that is set but empty counts as unset, so COM3 then falls back to /dev/ttyS2.
    if (const char* mapped = std::getenv(variable.c_str()); mapped != nullptr && *mapped != '\0') {
        return mapped;
    }
    return "/dev/ttyS" + std::to_string(name[3] - '1');
}

std::unique_ptr<SerialPort> SerialOpen(const std::string& name, APIRET* error) {
    const std::string device = SerialResolvePortName(name);
    std::unique_ptr<SerialPort> port =
        device.rfind(kVirtualLinePrefix, 0) == 0
            ? VirtualLinePort::Connect(device.substr(sizeof kVirtualLinePrefix - 1), error)
            : TerminalPort::Open(device, error);
    // A failed open arrives here as null and comes back as null.
    return TraceSerialPort(std::move(port), name, device);
}

}  // namespace velmora
