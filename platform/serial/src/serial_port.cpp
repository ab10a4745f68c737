/*
 * Supplies the behaviour port classes inherit: a timed read, a stored control block and the
 * recording of errors.
 */
#include "velmora/serial_port.h"

#include "port_rules.h"
#include "serial_error.h"

namespace velmora {

SerialPort::SerialPort() : dcb_(InitialSerialDcb()) {}

APIRET SerialPort::ReadFor(void* buffer, ULONG count, ULONG timeoutMs, ULONG* actual) {
    *actual = 0;
    if (count == 0) return kSerialOk;
    ULONG queued = 0;
    // A time-out also gives kSerialOk, so the read below then returns whatever arrived, possibly
    // fewer than count bytes.
    if (const APIRET rc = WaitForInput(count, timeoutMs, &queued); rc != kSerialOk) return rc;
    return ReadAvailable(buffer, count, actual);
}

APIRET SerialPort::QueryDcb(SerialDcb* dcb) {
    *dcb = dcb_;
    return kSerialOk;
}

APIRET SerialPort::SetDcb(const SerialDcb& dcb) {
    dcb_ = dcb;
    return kSerialOk;
}

APIRET SerialPort::FailWithErrno(int error) {
    lastErrno_ = error;
    return SerialErrorFromErrno(error);
}

}  // namespace velmora
