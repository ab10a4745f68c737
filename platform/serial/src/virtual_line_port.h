// The host's end of the virtual serial line ("sim:SOCKET"): a serial port
// whose other end is a camera simulator on a Unix stream socket.
#pragma once

#include <deque>
#include <string>

#include "velmora/serial_port.h"
#include "velmora/virtual_line_frame.h"

namespace velmora {

class VirtualLinePort final : public SerialPort {
  public:
    // Null on failure with *error set (and errno).
    static std::unique_ptr<SerialPort> Connect(const std::string& socketPath, APIRET* error);
    ~VirtualLinePort() override;
    VirtualLinePort(const VirtualLinePort&) = delete;
    VirtualLinePort& operator=(const VirtualLinePort&) = delete;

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
    explicit VirtualLinePort(int fd);
    // Takes in what the simulator has sent, without waiting.
    APIRET Pump();
    // Writes one whole frame. Gives up (*timedOut) only before its first
    // byte, once `deadlineMs` has passed, so the stream stays whole.
    APIRET SendFrame(const std::vector<uint8_t>& frame, bool hasDeadline, uint32_t deadlineMs,
                     bool* timedOut);
    APIRET SendControl(LineFrameType type, const uint8_t* payload, size_t size);
    APIRET Fail(int error) { return FailWithErrno(error); }

    int fd_;
    LineFrameDecoder decoder_;
    std::deque<uint8_t> received_;
    bool simulatorGone_ = false;
    bool greeted_ = false;
    uint32_t highestRate_ = 0;
    uint32_t bitRate_ = kLineInitialBitRate;
    uint8_t modemLines_ = kSerialModemDtr | kSerialModemRts;
};

}  // namespace velmora
