// What a UART running at one rate receives from a line driven at another.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora {

// `bytes` sent back to back as 8N1 frames at `sendRate`, sampled by a
// receiver at `receiveRate` that waits for a falling edge, samples each bit
// in its middle and hands over every frame (framing errors included). Equal
// rates give the bytes unchanged.
std::vector<uint8_t> ResampleUartBytes(const uint8_t* bytes, size_t count, uint32_t sendRate,
                                       uint32_t receiveRate);

}  // namespace velmora
