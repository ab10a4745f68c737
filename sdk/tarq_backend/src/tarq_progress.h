// Reporting to the caller's progress callback.
#pragma once

#include "tarq.h"

namespace velmora::tarq {

// False when the callback asked to cancel; a missing callback never does.
inline bool ReportProgress(const KxProgress& progress, ULONG stage, ULONG percent,
                           const char* text) {
    return progress.callback == nullptr ||
           progress.callback(stage, percent, text, progress.user) != 0;
}

}  // namespace velmora::tarq
