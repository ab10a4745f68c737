// A small Tarq camera model behind a ScriptedPort: it answers at its own
// line speed only, returns to 9600 bit/s on a break, echoes the handshake in
// boot mode, and serves the status, compression tables, speed, reset, take
// and erase commands.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "fake_block_reply.h"
#include "scripted_port.h"

namespace velmora::tarq::testing {

class FakeTarqCamera {
  public:
    FakeTarqCamera();

    // Installs the camera as the port's responder.
    void Attach(ScriptedPort& port);

    std::array<uint8_t, 113> status{};
    std::array<uint8_t, 524> tables{};
    bool bootMode = false;
    bool silent = false;            // nobody on the line
    uint32_t highestRate = 230400;  // faster speed commands are refused
    uint32_t rate = 9600;
    std::vector<uint8_t> opcodes;  // every command packet received

    void SetWord(int offset, uint16_t value);
    void SetMemoryCount(uint16_t count) { SetWord(34, count); }
    void SetCardCount(uint16_t count) { SetWord(50, count); }
    void SetCard(bool inserted);

  private:
    Bytes Answer(const Bytes& sent, ScriptedPort& port);
    Bytes StartReply(const uint8_t* data, size_t length);
    Bytes Command(const Bytes& packet);

    int breaksSeen_ = 0;
    FakeBlockReply reply_;      // the running camera-to-host transfer
    uint32_t pendingRate_ = 0;  // switched to after the acknowledgement
};

}  // namespace velmora::tarq::testing
