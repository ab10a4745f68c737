// The check byte of the Tarq and Zolk lines: all bytes XOR-ed together.
#pragma once

#include <cstdint>
#include <span>

namespace velmora::camsim {

inline uint8_t XorCheck(std::span<const uint8_t> bytes) {
    uint8_t x = 0;
    for (uint8_t b : bytes) x ^= b;
    return x;
}

}  // namespace velmora::camsim
