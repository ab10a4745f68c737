/*
 * Connects by port name, passing the WembConnect overload that takes an opener a lambda for that
 * port.
 */
#include "velmora/wemb_camera.h"

namespace velmora {

std::unique_ptr<SerialPort> WembConnect(const std::string& portName, WembResult* result) {
    return WembConnect(
        [&portName] {
            APIRET error = 0;
            return SerialOpen(portName, &error);
        },
        result);
}

}  // namespace velmora
