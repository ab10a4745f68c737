#include "velmora/termios_rates.h"

namespace velmora {
namespace {

struct RateCode {
    uint32_t bitsPerSecond;
    speed_t speed;
};

constexpr RateCode kRateCodes[] = {
    {50, B50},       {75, B75},         {110, B110},       {134, B134},       {150, B150},
    {200, B200},     {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},
    {2400, B2400},   {4800, B4800},     {9600, B9600},     {19200, B19200},   {38400, B38400},
    {57600, B57600}, {115200, B115200}, {230400, B230400}, {460800, B460800}, {921600, B921600},
};

}  // namespace

speed_t TermiosSpeedForRate(uint32_t bitsPerSecond) {
    for (const RateCode& code : kRateCodes) {
        if (code.bitsPerSecond == bitsPerSecond) {
            return code.speed;
        }
    }
    return B0;
}

uint32_t RateForTermiosSpeed(speed_t speed) {
    for (const RateCode& code : kRateCodes) {
        if (code.speed == speed) {
            return code.bitsPerSecond;
        }
    }
    return 0;
}

}  // namespace velmora
