/*
 * Plays the camera's end of the link inside the host's own write call: the port hands written
 * bytes to a state machine, which queues its replies on the same port. A command runs from ENQ
 * through letters and parameters to a checksum echo, and takes effect when the host acknowledges
 * that echo. A picture or thumbnail command only prepares the blocks; a separate start byte, taken
 * in the idle state, sends the first one. From then on the host's ACK or NAK picks the next or the
 * same block until the last is acknowledged.
 */
#include "fake_wemb_camera.h"

#include "velmora/wemb_link.h"

namespace velmora::testing {
namespace {

// Letters not named here count as having no parameters, so such a command is complete after two
// bytes.
size_t ParameterCount(const std::string& letters) {
    if (letters == "CB" || letters == "DA" || letters == "DH") return 1;
    if (letters == "PP") return 2;
    return 0;
}

}  // namespace

FakeWembCamera::FakeWembCamera(ScriptedPort& port) : port_(port) {
    // The callback keeps this object's address, so the model must stay where it is while the host
    // writes to the port.
    port_.peer = [this](std::span<const uint8_t> bytes) {
        for (uint8_t byte : bytes) OnByte(byte);
    };
}

void FakeWembCamera::SendByte(uint8_t byte) {
    port_.Deliver({&byte, 1});
}

void FakeWembCamera::OnByte(uint8_t byte) {
    switch (state_) {
        case State::kIdle:
            if (byte == kWembEnq) {
                ++enqCount;
                // Silent answers are used up before refusals: with both knobs at 1, the first ENQ
                // gets nothing, the second a NAK and the third an ACK.
                if (silentEnq > 0) {
                    --silentEnq;
                } else if (refuseEnq > 0) {
                    --refuseEnq;
                    SendByte(kWembNak);
                } else {
                    SendByte(kWembAck);
                    command_.clear();
                    state_ = State::kCommand;
                }
            } else if (byte == kWembStartTransfer && source_ != nullptr) {
                transferOpen = true;
                nextBlock_ = 0;
                state_ = State::kTransfer;
                SendBlock(0);
            }
            break;
        case State::kCommand:
            command_.push_back(byte);
            if (command_.size() >= 2 &&
                command_.size() ==
                    2 + ParameterCount(std::string(command_.begin(), command_.begin() + 2)))
                OnCommandComplete();
            break;
        case State::kAwaitAck: {
            const std::string letters(command_.begin(), command_.begin() + 2);
            state_ = State::kIdle;
            if (byte == kWembAck) {
                accepted.push_back(letters);
                Execute(letters);
            } else {
                echoedNak.push_back(letters);
            }
            break;
        }
        case State::kTransfer:
            if (byte == kWembNak) {
                ++naksDuringTransfer;
                SendBlock(nextBlock_);
            } else if (byte == kWembAck) {
                ++acksDuringTransfer;
                if (++nextBlock_ < blocks_.size()) {
                    SendBlock(nextBlock_);
                } else {
                    transferOpen = false;
                    source_ = nullptr;
                    state_ = State::kIdle;
                }
            }
            break;
    }
}

void FakeWembCamera::OnCommandComplete() {
    uint8_t echo = WembChecksum(command_);
    if (wrongEchoes > 0) {
        --wrongEchoes;
        echo ^= 0x5A;
    }
    SendByte(echo);
    state_ = State::kAwaitAck;
}

void FakeWembCamera::Execute(const std::string& letters) {
    if (letters == "MP") {
        SendByte(static_cast<uint8_t>(pictureCount));
        return;
    }
    if (letters != "MG" && letters != "MK") return;
    source_ = letters == "MG" ? &pictureData : &thumbnailData;
    std::vector<size_t> plan = blockPlan;
    // By default 1300 bytes of data give lengths 512, 512, 276 and 0.
    if (plan.empty()) {
        for (size_t done = 0; done < source_->size(); done += kWembBlockDataLimit)
            plan.push_back(std::min(kWembBlockDataLimit, source_->size() - done));
        plan.push_back(0);
    }
    blocks_.clear();
    size_t offset = 0;
    for (size_t length : plan) {
        // The length goes high byte first: 512 is sent as 2, 0. The checksum covers length, data
        // and trailer but not the STX.
        std::vector<uint8_t> block = {kWembStx, static_cast<uint8_t>(length >> 8),
                                      static_cast<uint8_t>(length)};
        for (size_t i = 0; i < length; ++i)
            block.push_back(offset + i < source_->size() ? (*source_)[offset + i] : 0);
        offset += length;
        block.push_back(0x00);  // trailer
        block.push_back(WembChecksum(std::span<const uint8_t>(block).subspan(1)));
        blocks_.push_back(std::move(block));
    }
}

void FakeWembCamera::SendBlock(size_t index) {
    // The damage goes into a copy, so a repeat is intact once the block's count has run out.
    std::vector<uint8_t> block = blocks_[index];
    if (auto bad = corruptBlock.find(index); bad != corruptBlock.end() && bad->second > 0) {
        --bad->second;
        block.back() ^= 0xFF;
    }
    port_.Deliver(block);
}

}  // namespace velmora::testing
