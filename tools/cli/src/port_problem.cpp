/*
 * Tries to open a serial port and words the failure for the user, with the port name and the
 * device it resolves to.
 */
#include "port_problem.h"

#include <cerrno>
#include <cstring>

#include "velmora/serial_port.h"

namespace velmora::cli {

std::string PortNames(const std::string& port) {
    std::string device = SerialResolvePortName(port);
    return device == port ? port : port + " (" + device + ")";
}

std::string PortProblemText(const std::string& port, int errorNumber) {
    const std::string names = PortNames(port);
    switch (errorNumber) {
        case EBUSY:
            return names + " is in use by another program";
        case ENOENT:
        case ENXIO:
        case ENODEV:
            return names + ": no such device";
        case ENOTTY:
        case EISDIR:
            return names + ": not a serial device";
        case EACCES:
        case EPERM:
            return names +
                   ": permission denied (serial devices usually belong to the group dialout: "
                   "add the user to it and log in again)";
        default:
            return names + ": " + std::strerror(errorNumber);
    }
}

std::optional<CliError> PortOpenProblem(const std::string& port) {
    APIRET rc = 0;
    // Cleared so that an older error is not taken for this one; a failure that sets no errno is
    // reported as EIO.
    errno = 0;
    if (SerialOpen(port, &rc)) return std::nullopt;
    // errno is read while the arguments are built, before PortNames can make calls that change it.
    return CliError{kExitCamera, PortProblemText(port, errno == 0 ? EIO : errno)};
}

}  // namespace velmora::cli
