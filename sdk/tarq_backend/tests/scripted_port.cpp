#include "scripted_port.h"

#include <algorithm>
#include <cstdio>

namespace velmora::tarq::testing {

std::string Hex(const Bytes& bytes) {
    std::string text;
    char digits[4];
    for (uint8_t byte : bytes) {
        std::snprintf(digits, sizeof digits, "%02X ", byte);
        text += digits;
    }
    return text;
}

APIRET ScriptedPort::Read(void* buffer, ULONG count, ULONG* actual) {
    const ULONG taken = std::min<ULONG>(count, static_cast<ULONG>(input_.size()));
    std::copy_n(input_.begin(), taken, static_cast<uint8_t*>(buffer));
    input_.erase(input_.begin(), input_.begin() + taken);
    *actual = taken;
    return 0;
}

APIRET ScriptedPort::Write(const void* buffer, ULONG count, ULONG* actual) {
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    *actual = count;
    Transmitted(Bytes(bytes, bytes + count));
    return 0;
}

APIRET ScriptedPort::TransmitImmediate(uint8_t byte) {
    Transmitted(Bytes{byte});
    return 0;
}

void ScriptedPort::Transmitted(const Bytes& sent) {
    transmissions.push_back(sent);
    if (responder_) Deliver(responder_(sent, *this));
}

APIRET ScriptedPort::SetBitRate(uint32_t bitsPerSecond) {
    if (bitsPerSecond > highestRate) return 87;
    currentRate = bitsPerSecond;
    events.push_back("rate " + std::to_string(bitsPerSecond));
    return 0;
}

APIRET ScriptedPort::SetLineControl(uint8_t dataBits, uint8_t parity, uint8_t stopBits) {
    events.push_back("line " + std::to_string(dataBits) + std::to_string(parity) +
                     std::to_string(stopBits));
    return 0;
}

APIRET ScriptedPort::SetBreak(bool on) {
    breakOn = on;
    if (on) ++breaksRaised;
    events.push_back(on ? "break on" : "break off");
    return 0;
}

APIRET ScriptedPort::QueryDcb(SerialDcb* out) {
    *out = dcb;
    return 0;
}

APIRET ScriptedPort::SetDcb(const SerialDcb& in) {
    dcb = in;
    return 0;
}

APIRET ScriptedPort::QueryBitRates(SerialBitRates* rates) {
    *rates = SerialBitRates{currentRate, 300, reportedHighestRate};
    return 0;
}

APIRET ScriptedPort::QueryComStatus(uint8_t* status) {
    *status = 0;
    return 0;
}

APIRET ScriptedPort::QueryReceiveQueue(SerialQueue* queue) {
    *queue = SerialQueue{static_cast<uint16_t>(std::min<size_t>(input_.size(), 0xFFFF)), 4096};
    return 0;
}

APIRET ScriptedPort::QueryTransmitQueue(SerialQueue* queue) {
    *queue = SerialQueue{transmitQueueCount, 4096};
    return 0;
}

APIRET ScriptedPort::FlushInput() {
    input_.clear();
    return 0;
}

APIRET ScriptedPort::FlushOutput() {
    return 0;
}

APIRET ScriptedPort::WaitForInput(ULONG count, ULONG timeoutMs, ULONG* queued) {
    // Everything the camera will send is queued at once, so a shortfall
    // means the whole time-out passes.
    if (input_.size() < count) clock_.SleepMs(timeoutMs);
    *queued = static_cast<ULONG>(input_.size());
    return 0;
}

ScriptedPort::Responder Script::Responder() {
    return [this](const Bytes& sent, ScriptedPort&) -> Bytes {
        if (next_ >= steps_.size()) {
            mismatches_.push_back("unexpected transmission " + Hex(sent));
            return {};
        }
        const ScriptStep& step = steps_[next_++];
        if (sent != step.expect) {
            mismatches_.push_back("step " + std::to_string(next_ - 1) + ": sent " + Hex(sent) +
                                  "expected " + Hex(step.expect));
        }
        return step.reply;
    };
}

}  // namespace velmora::tarq::testing
