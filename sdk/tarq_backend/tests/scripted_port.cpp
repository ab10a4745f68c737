/*
 * Joins both ways of sending, a buffer write and an immediate byte, into one path that records the
 * bytes and then delivers the responder's answer. Recording comes first, so a transmission is kept
 * even when no responder is set. Script supplies a responder that walks through fixed steps.
 */
#include "scripted_port.h"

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

APIRET ScriptedPort::OnWrite(std::span<const uint8_t> sent) {
    Transmitted(Bytes(sent.begin(), sent.end()));
    return 0;
}

void ScriptedPort::OnTransmitImmediate(uint8_t byte) {
    Transmitted(Bytes{byte});
}

void ScriptedPort::Transmitted(const Bytes& sent) {
    transmissions.push_back(sent);
    if (responder_) Deliver(responder_(sent, *this));
}

// The returned function points back to this Script, which must outlive it. A wrong transmission
// still uses up its step and gets that step's reply, so later steps stay aligned.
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
