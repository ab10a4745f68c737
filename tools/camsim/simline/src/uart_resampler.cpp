#include "uart_resampler.h"

namespace velmora {
namespace {

constexpr int64_t kBitsPerFrame = 10;  // start, 8 data, stop

// Line level during sender bit `bit`: idle (1) before and after the bytes.
int LevelAt(const uint8_t* bytes, size_t count, int64_t bit) {
    if (bit < 0 || bit >= static_cast<int64_t>(count) * kBitsPerFrame) {
        return 1;
    }
    const int64_t position = bit % kBitsPerFrame;
    if (position == 0) {
        return 0;
    }
    if (position == kBitsPerFrame - 1) {
        return 1;
    }
    return (bytes[bit / kBitsPerFrame] >> (position - 1)) & 1;
}

}  // namespace

std::vector<uint8_t> ResampleUartBytes(const uint8_t* bytes, size_t count, uint32_t sendRate,
                                       uint32_t receiveRate) {
    std::vector<uint8_t> received;
    if (sendRate == 0 || receiveRate == 0) {
        return received;
    }
    const int64_t lineBits = static_cast<int64_t>(count) * kBitsPerFrame;
    // The sender bit under the receiver's half-bit sample `halfBits` after a
    // start edge at sender bit `start`.
    auto senderBitAt = [&](int64_t start, int64_t halfBits) {
        return start +
               halfBits * static_cast<int64_t>(sendRate) / (2 * static_cast<int64_t>(receiveRate));
    };
    int64_t bit = 0;
    while (bit < lineBits) {
        if (!(LevelAt(bytes, count, bit) == 0 && LevelAt(bytes, count, bit - 1) == 1)) {
            ++bit;
            continue;
        }
        uint8_t value = 0;
        for (int i = 0; i < 8; ++i) {
            value |= static_cast<uint8_t>(LevelAt(bytes, count, senderBitAt(bit, 3 + 2 * i)) << i);
        }
        received.push_back(value);
        bit = senderBitAt(bit, 19) + 1;  // after the stop-bit sample
    }
    return received;
}

}  // namespace velmora
