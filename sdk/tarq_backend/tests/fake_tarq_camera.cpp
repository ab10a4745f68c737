/*
 * Plays the camera's end of a serial line for tests. Each host transmission reaches Answer, which
 * applies a pending break, checks the line speed, and then handles boot mode, an eight-byte
 * command packet or a single byte meant for the running block reply. Command reads and changes the
 * public status bytes, so a test can set up state before an exchange and inspect it afterwards.
 */
#include "fake_tarq_camera.h"

#include <algorithm>
#include <cstring>

#include "tarq_protocol.h"
#include "tarq_protocol_constants.h"

namespace velmora::tarq::testing {
namespace {

constexpr size_t kBlockData = 256;

// The code holds the first four decimal digits of the speed as hex digits, so bytes 0x11 0x52 give
// 115200. An unlisted code gives 0, which Command refuses.
uint32_t RateOfCode(uint8_t high, uint8_t low) {
    const uint32_t codes[][2] = {{0x9600, 9600},  {0x1920, 19200},  {0x3840, 38400},
                                 {0x5760, 57600}, {0x1152, 115200}, {0x2304, 230400}};
    const uint32_t code = static_cast<uint32_t>(high << 8 | low);
    for (const auto& entry : codes) {
        if (entry[0] == code) return entry[1];
    }
    return 0;
}

}  // namespace

FakeTarqCamera::FakeTarqCamera() {
    for (size_t i = 0; i < tables.size(); ++i) tables[i] = static_cast<uint8_t>(i * 3);
    const char owner[] = "Fake camera owner text, 32 chars";
    std::memcpy(&status[80], owner, 32);
    status[19] = 1;   // quality code
    SetWord(44, 20);  // memory room at quality 1
}

// High byte first: SetWord(44, 20) stores 0x00 at 44 and 0x14 at 45. The offset is unchecked and
// may be at most 111.
void FakeTarqCamera::SetWord(int offset, uint16_t value) {
    status[offset] = static_cast<uint8_t>(value >> 8);
    status[offset + 1] = static_cast<uint8_t>(value);
}

void FakeTarqCamera::SetCard(bool inserted) {
    status[30] = inserted ? 0x80 : 0x00;
}

void FakeTarqCamera::Attach(ScriptedPort& port) {
    port.SetResponder([this](const Bytes& sent, ScriptedPort& line) { return Answer(sent, line); });
}

Bytes FakeTarqCamera::StartReply(const uint8_t* data, size_t length) {
    return reply_.Start(Bytes(data, data + length), kBlockData + 1);
}

// Needs the full packet that Answer has checked, since packet[3] is read unguarded. The opcode is
// recorded before it is judged, so refused commands are listed too.
Bytes FakeTarqCamera::Command(const Bytes& packet) {
    const uint8_t opcode = packet[0];
    opcodes.push_back(opcode);
    Bytes answer{kAccepted};
    auto append = [&answer](const Bytes& more) {
        answer.insert(answer.end(), more.begin(), more.end());
    };
    switch (opcode) {
        case 0x7F:
            append(StartReply(status.data(), status.size()));
            return answer;
        case 0x84:
            append(StartReply(tables.data(), tables.size()));
            return answer;
        case 0x41: {
            const uint32_t wanted = RateOfCode(packet[2], packet[3]);
            if (wanted == 0 || wanted > highestRate) return {kRefused};
            pendingRate_ = wanted;
            return answer;
        }
        case 0x77:
        case 0x7C: {
            const int count = opcode == 0x77 ? 34 : 50;
            SetWord(count, static_cast<uint16_t>((status[count] << 8 | status[count + 1]) + 1));
            answer.push_back(kCompletedOk);
            return answer;
        }
        case 0x7A:
            SetMemoryCount(0);
            answer.push_back(kCompletedOk);
            return answer;
        case 0x7B:
            SetCardCount(0);
            answer.push_back(kCompletedOk);
            return answer;
        case 0x8A:
            answer.push_back(kCompletedOk);
            return answer;
        default:
            return {kRefused};
    }
}

Bytes FakeTarqCamera::Answer(const Bytes& sent, ScriptedPort& port) {
    // Must come before the speed check: a host that falls back to 9600 after a break would
    // otherwise be ignored while the model still held a faster speed.
    if (port.breaksRaised != breaksSeen_) {
        breaksSeen_ = port.breaksRaised;
        rate = 9600;
        reply_.Stop();
    }
    if (silent || port.currentRate != rate) return {};
    if (bootMode) {
        const bool handshake = sent.size() == kHandshakeLength &&
                               std::equal(sent.begin(), sent.end(), kHandshakeText.begin());
        return handshake ? sent : Bytes{};
    }
    if (sent.size() == 8 && sent[7] == 0x1A) {
        Bytes answer = Command(sent);
        // Switched only once the answer is built; the next transmission must then arrive at the
        // new speed.
        if (pendingRate_ != 0) {
            rate = pendingRate_;
            pendingRate_ = 0;
        }
        return answer;
    }
    if (sent.size() == 1) return reply_.Answer(sent[0]);
    return {};
}

}  // namespace velmora::tarq::testing
