// The Zolk back end as the SDK's exports see it, and the port opener the
// SDK library installs (tests install scripted ports).
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "kx_backend.h"
#include "velmora/serial_port.h"

namespace velmora::zolk {

sdk::KxBackend& ZolkBackend();

using ZolkPortOpener =
    std::function<std::unique_ptr<SerialPort>(const std::string& name, APIRET* error)>;
void SetZolkPortOpener(ZolkPortOpener opener);

}  // namespace velmora::zolk
