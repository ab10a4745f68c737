// A serial port for tests: runs on a virtual clock, records what the host
// sends and does to the line, and answers each transmission through a
// responder (a fixed script or a small camera model).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "velmora/scripted_serial_port.h"

namespace velmora::tarq::testing {

using Bytes = std::vector<uint8_t>;

class ScriptedPort final : public velmora::ScriptedSerialPort {
  public:
    // Answers one transmission (a Write, or an immediate byte) with the
    // bytes the camera sends back.
    using Responder = std::function<Bytes(const Bytes& sent, ScriptedPort& port)>;

    explicit ScriptedPort(VirtualClock& clock) : ScriptedSerialPort(clock) {}

    void SetResponder(Responder responder) { responder_ = std::move(responder); }

    std::vector<Bytes> transmissions;  // every Write and immediate byte
    std::vector<std::string> events;   // "break on", "rate 19200", "line 800", ...

  private:
    APIRET OnWrite(std::span<const uint8_t> sent) override;
    void OnTransmitImmediate(uint8_t byte) override;
    void Noted(const std::string& what) override { events.push_back(what); }
    void Transmitted(const Bytes& sent);

    Responder responder_;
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
