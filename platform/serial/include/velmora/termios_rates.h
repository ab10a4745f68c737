// Bit rates and the termios speed codes that stand for them.
#pragma once

#include <termios.h>

#include <cstdint>

namespace velmora {

// B0 for a rate that has no code.
speed_t TermiosSpeedForRate(uint32_t bitsPerSecond);
// 0 for a code that is no rate.
uint32_t RateForTermiosSpeed(speed_t speed);

}  // namespace velmora
