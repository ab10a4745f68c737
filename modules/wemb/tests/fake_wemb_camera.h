// A small model of the Wemb camera's side of the protocol on a ScriptedPort,
// with knobs for the faults the host must survive. It logs the commands it
// accepted.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "scripted_port.h"

namespace velmora::testing {

class FakeWembCamera {
  public:
    explicit FakeWembCamera(ScriptedPort& port);

    // What the camera holds.
    int pictureCount = 3;
    std::vector<uint8_t> pictureData;
    std::vector<uint8_t> thumbnailData;
    // Data block lengths of the next transfer; empty: 512-byte blocks of the
    // data, then the empty block.
    std::vector<size_t> blockPlan;

    // Faults, each counting down once per occurrence.
    int refuseEnq = 0;                   // answer ENQ with NAK
    int wrongEchoes = 0;                 // echo a wrong checksum
    int silentEnq = 0;                   // ignore ENQ
    std::map<size_t, int> corruptBlock;  // block index -> bad sends

    std::vector<std::string> accepted;   // commands acknowledged by the host
    std::vector<std::string> echoedNak;  // commands the host answered with NAK
    int enqCount = 0;
    int naksDuringTransfer = 0;
    int acksDuringTransfer = 0;
    bool transferOpen = false;

  private:
    void OnByte(uint8_t byte);
    void OnCommandComplete();
    void Execute(const std::string& letters);
    void SendBlock(size_t index);
    void SendByte(uint8_t byte);

    enum class State { kIdle, kCommand, kAwaitAck, kTransfer };
    ScriptedPort& port_;
    State state_ = State::kIdle;
    std::vector<uint8_t> command_;
    const std::vector<uint8_t>* source_ = nullptr;
    std::vector<std::vector<uint8_t>> blocks_;
    size_t nextBlock_ = 0;
};

}  // namespace velmora::testing
