// The host's side of a serial line whose far end is a test's camera model.
// It keeps what every test port repeats: bit rates, line control, modem
// lines, break, queue counts and flushes, on a virtual clock. A derived
// port answers what the host sends through OnWrite / OnTransmitImmediate,
// queueing the camera's bytes with Deliver(), and may hear of changes to the
// line through Noted().
#pragma once

#include <cstdint>
#include <deque>
#include <span>
#include <string>

#include "velmora/clock.h"
#include "velmora/serial_port.h"

namespace velmora {

class ScriptedSerialPort : public SerialPort {
  public:
    // Bytes the camera sends; the host reads them in order.
    void Deliver(std::span<const uint8_t> bytes);
    void Deliver(uint8_t byte) { Deliver({&byte, 1}); }
    size_t QueuedInput() const { return input_.size(); }
    VirtualClock& LineClock() { return clock_; }

    // The control block as the host last set it.
    const SerialDcb& dcb() const { return ControlBlock(); }
    uint32_t currentRate = 9600;
    uint32_t highestRate = 230400;          // a higher SetBitRate fails
    uint32_t reportedHighestRate = 230400;  // what QueryBitRates tells (0: unknown)
    uint16_t transmitQueueCount = 0;        // bytes the transmit queue reports
    uint8_t dataBits = 0, parity = 0, stopBits = 0;
    uint8_t modemOn = 0, modemOff = 0;
    bool breakOn = false;
    int breaksRaised = 0;

    APIRET ReadAvailable(void* buffer, ULONG count, ULONG* actual) override;
    APIRET Write(const void* buffer, ULONG count, ULONG* actual) override;
    APIRET SetBitRate(uint32_t bitsPerSecond) override;
    APIRET SetLineControl(uint8_t bits, uint8_t parityCode, uint8_t stopCode) override;
    APIRET TransmitImmediate(uint8_t byte) override;
    APIRET SetBreak(bool on) override;
    APIRET SetModemLines(uint8_t onMask, uint8_t offMask) override;
    APIRET QueryBitRates(SerialBitRates* rates) override;
    APIRET QueryComStatus(uint8_t* status) override;
    APIRET QueryReceiveQueue(SerialQueue* queue) override;
    APIRET QueryTransmitQueue(SerialQueue* queue) override;
    APIRET FlushInput() override;
    APIRET FlushOutput() override;
    // The camera answers at once, so a shortfall lasts the whole time-out.
    APIRET WaitForInput(ULONG count, ULONG timeoutMs, ULONG* queued) override;
    Clock& PortClock() override { return clock_; }

  protected:
    // On a clock of its own, or on one the test shares with other parts.
    ScriptedSerialPort();
    explicit ScriptedSerialPort(VirtualClock& clock);

    // What the camera does with a write; a non-zero result fails the write.
    virtual APIRET OnWrite(std::span<const uint8_t>) { return 0; }
    virtual void OnTransmitImmediate(uint8_t) {}
    // "rate 19200", "line 800", "break on", "break off".
    virtual void Noted(const std::string&) {}

  private:
    VirtualClock ownClock_;
    VirtualClock& clock_;
    std::deque<uint8_t> input_;
};

}  // namespace velmora
