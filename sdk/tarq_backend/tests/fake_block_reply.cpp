/*
 * Cuts a reply into checksummed blocks and moves through it as the host's control bytes arrive,
 * with the position and the active flag carried from Start through the Answer calls.
 */
#include "fake_block_reply.h"

#include <algorithm>
#include <utility>

#include "tarq_protocol.h"

namespace velmora::tarq::testing {

Bytes FakeBlockReply::Start(Bytes data, size_t blockSize) {
    data_ = std::move(data);
    blockSize_ = blockSize;
    at_ = 0;
    active_ = true;
    return CurrentBlock();
}

Bytes FakeBlockReply::CurrentBlock() const {
    const size_t dataBytes = blockSize_ - 1;
    Bytes block(blockSize_, 0);
    // A short last piece is followed by zeros, which the checksum covers: 113 bytes in a 257-byte
    // block leave 143 zeros.
    const size_t piece = std::min(dataBytes, data_.size() - at_);
    std::copy_n(data_.begin() + static_cast<long>(at_), piece, block.begin());
    block[dataBytes] = XorChecksum(block.data(), static_cast<uint32_t>(dataBytes));
    return block;
}

Bytes FakeBlockReply::Answer(uint8_t control) {
    if (!active_) return {};
    if (control == kBlockAgain) return CurrentBlock();
    if (control == kAbortTransfer) active_ = false;
    if (control != kBlockGood) return {};
    // Only "good" moves on, by the data bytes without the checksum.
    at_ += blockSize_ - 1;
    if (at_ < data_.size()) return CurrentBlock();
    active_ = false;
    return {kCompletedOk};
}

}  // namespace velmora::tarq::testing
