// The camera's clock as the SDK's time record.
#pragma once

#include "tarq.h"
#include "zolk_answers.h"

namespace velmora::zolk {

inline KxClock ZolkClockRecord(const ZolkClock& c) {
    return KxClock{c.second, c.minute,  c.hour,    c.day,       c.month,
                   c.year,   c.weekDay, c.yearDay, c.summerTime};
}

}  // namespace velmora::zolk
