// Dialogs: frames built from a template, modal or as notebook pages.
#pragma once

#include "frame.h"

namespace velmora::win {

struct DialogData : FrameData {
    ULONG templateId = 0;
    bool dismissed = false;
    ULONG result = DID_ERROR;
};

}  // namespace velmora::win
