// A serial port for tests: runs on a virtual clock, records what the host
// sends and does to the line, and answers each transmission through a
// responder (a fixed script or a small camera model).
#ifndef TARQ_TESTS_SCRIPTED_PORT_H
#define TARQ_TESTS_SCRIPTED_PORT_H

#include <cstdint>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "velmora/clock.h"
#include "velmora/serial_port.h"

namespace velmora::tarq::testing {

using Bytes = std::vector<uint8_t>;

class ScriptedPort final : public SerialPort {
  public:
    // Answers one transmission (a Write, or an immediate byte) with the
    // bytes the camera sends back.
    using Responder = std::function<Bytes(const Bytes& sent, ScriptedPort& port)>;

    explicit ScriptedPort(VirtualClock& clock) : clock_(clock) {}

    void SetResponder(Responder responder) { responder_ = std::move(responder); }
    // Camera bytes that arrive without being asked for.
    void Deliver(const Bytes& bytes) { input_.insert(input_.end(), bytes.begin(), bytes.end()); }

    std::vector<Bytes> transmissions;  // every Write and immediate byte
    std::vector<std::string> events;   // "break on", "rate 19200", "flush in", ...
    uint32_t currentRate = 9600;
    uint32_t highestRate = 230400;          // a higher SetBitRate fails
    uint32_t reportedHighestRate = 230400;  // what QueryBitRates tells (0: unknown)
    uint16_t transmitQueueCount = 0;        // bytes the transmit queue reports
    bool breakOn = false;
    int breaksRaised = 0;

    size_t QueuedInput() const { return input_.size(); }

    APIRET Read(void* buffer, ULONG count, ULONG* actual) override;
    APIRET Write(const void* buffer, ULONG count, ULONG* actual) override;
    APIRET SetBitRate(uint32_t bitsPerSecond) override;
    APIRET SetLineControl(uint8_t dataBits, uint8_t parity, uint8_t stopBits) override;
    APIRET TransmitImmediate(uint8_t byte) override;
    APIRET SetBreak(bool on) override;
    APIRET SetModemLines(uint8_t, uint8_t) override { return 0; }
    APIRET QueryDcb(SerialDcb* dcb) override;
    APIRET SetDcb(const SerialDcb& dcb) override;
    APIRET QueryBitRates(SerialBitRates* rates) override;
    APIRET QueryComStatus(uint8_t* status) override;
    APIRET QueryReceiveQueue(SerialQueue* queue) override;
    APIRET QueryTransmitQueue(SerialQueue* queue) override;
    APIRET FlushInput() override;
    APIRET FlushOutput() override;
    APIRET WaitForInput(ULONG count, ULONG timeoutMs, ULONG* queued) override;
    Clock& PortClock() override { return clock_; }
    int LastErrno() const override { return 0; }

    SerialDcb dcb{};

  private:
    void Transmitted(const Bytes& sent);

    VirtualClock& clock_;
    Responder responder_;
    std::deque<uint8_t> input_;
};

// A responder that expects the host's transmissions in order and answers
// each with its reply; transmissions past the end get no answer. Mismatches
// are collected for the test to check.
struct ScriptStep {
    Bytes expect;
    Bytes reply;
};
class Script {
  public:
    explicit Script(std::vector<ScriptStep> steps) : steps_(std::move(steps)) {}
    ScriptedPort::Responder Responder();
    const std::vector<std::string>& Mismatches() const { return mismatches_; }
    size_t StepsUsed() const { return next_; }

  private:
    std::vector<ScriptStep> steps_;
    size_t next_ = 0;
    std::vector<std::string> mismatches_;
};

std::string Hex(const Bytes& bytes);

}  // namespace velmora::tarq::testing

#endif
