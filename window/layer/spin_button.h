// Spin buttons: a number between limits, or an entry of an array of texts.
#pragma once

#include <velmora/win.h>

#include <string>
#include <vector>

#include "window_record.h"

namespace velmora::win {

struct SpinButtonData : ControlData {
    LONG lower = 0;
    LONG upper = 0;
    LONG value = 0;                  // the number, or the index into `array`
    std::vector<std::string> array;  // empty for a numeric spin button
};

}  // namespace velmora::win
