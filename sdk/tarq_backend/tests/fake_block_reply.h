// A camera-to-host reply as the fake cameras serve it: checksummed blocks,
// the next one on the host's "good", the same one again on "again", the
// completion byte after the last, and nothing more after an abort.
#pragma once

#include <cstddef>
#include <cstdint>

#include "scripted_port.h"

namespace velmora::tarq::testing {

class FakeBlockReply {
  public:
    // Starts serving `data` in blocks of `blockSize` (data and checksum);
    // the first block.
    Bytes Start(Bytes data, size_t blockSize);
    // What the camera sends for the host's control byte.
    Bytes Answer(uint8_t control);
    Bytes CurrentBlock() const;
    void Stop() { active_ = false; }

  private:
    Bytes data_;
    size_t blockSize_ = 0;
    size_t at_ = 0;  // start of the block last sent
    bool active_ = false;
};

}  // namespace velmora::tarq::testing
