// A serial port on a terminal device (a UART, a USB adapter, a
// pseudo-terminal) through termios and the tty ioctls.
#pragma once

#include <string>

#include "velmora/serial_port.h"

namespace velmora {

class TerminalPort final : public SerialPort {
  public:
    // Opens an existing terminal device; anything else is refused untouched.
    // Null on failure with *error set (and errno).
    static std::unique_ptr<SerialPort> Open(const std::string& path, APIRET* error);
    ~TerminalPort() override;
    TerminalPort(const TerminalPort&) = delete;
    TerminalPort& operator=(const TerminalPort&) = delete;

    APIRET ReadAvailable(void* buffer, ULONG count, ULONG* actual) override;
    APIRET Write(const void* buffer, ULONG count, ULONG* actual) override;
    APIRET SetBitRate(uint32_t bitsPerSecond) override;
    APIRET SetLineControl(uint8_t dataBits, uint8_t parity, uint8_t stopBits) override;
    APIRET TransmitImmediate(uint8_t byte) override;
    APIRET SetBreak(bool on) override;
    APIRET SetModemLines(uint8_t onMask, uint8_t offMask) override;
    APIRET QueryBitRates(SerialBitRates* rates) override;
    APIRET QueryComStatus(uint8_t* status) override;
    APIRET QueryReceiveQueue(SerialQueue* queue) override;
    APIRET QueryTransmitQueue(SerialQueue* queue) override;
    APIRET FlushInput() override;
    APIRET FlushOutput() override;
    APIRET WaitForInput(ULONG count, ULONG timeoutMs, ULONG* queued) override;
    Clock& PortClock() override;

  private:
    TerminalPort(int fd, bool pseudoTerminal);
    APIRET Fail(int error) { return FailWithErrno(error); }
    APIRET FailIf(int result) { return result == 0 ? 0 : Fail(errno); }
    // Writes what it can before `deadlineMs` (never, without one).
    APIRET WriteBytes(const uint8_t* bytes, ULONG count, ULONG* actual);
    APIRET QueuedCount(unsigned long request, ULONG* count);
    // Makes poll() report input only once `count` bytes are there (VMIN).
    APIRET WakeAtCount(ULONG count);
    uint32_t CurrentBitRate();

    int fd_;
    bool pseudoTerminal_;
    bool immediatePending_ = false;
    uint8_t wakeCount_ = 0;
};

}  // namespace velmora
