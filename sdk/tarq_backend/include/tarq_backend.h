// The Tarq back end as the SDK's exports see it, and the port opener the
// SDK library installs (tests install scripted ports).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "kx_backend.h"
#include "velmora/serial_port.h"

namespace velmora::tarq {

sdk::KxBackend& TarqBackend();

// Opens the serial device of a port name ("COM3"). Without an opener every
// open fails as a device error.
using PortOpener =
    std::function<std::unique_ptr<SerialPort>(const std::string& name, APIRET* error)>;
void SetPortOpener(PortOpener opener);

}  // namespace velmora::tarq
