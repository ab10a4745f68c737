// What only the shared library adds to the SDK: cameras are reached through
// the host's serial services.
#include "tarq_backend.h"
#include "velmora/serial_port.h"
#include "zolk_backend.h"

namespace {

const bool kHostPortsInstalled = [] {
    velmora::tarq::SetPortOpener(velmora::SerialOpen);
    velmora::zolk::SetZolkPortOpener(velmora::SerialOpen);
    return true;
}();

}  // namespace
