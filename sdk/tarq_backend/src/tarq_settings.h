// The settings of a Tarq camera: clock and owner text, shooting settings.
// Results are SDK codes.
#pragma once

#include "tarq.h"

namespace velmora::tarq {

SHORT TarqGetSettings(KxCamera& camera, KxClockConfig* clock, KxCameraConfig* config);
// Applies the records in order; the first refusal stops, steps before it stay.
SHORT TarqSetSettings(KxCamera& camera, const KxClockConfig* clock, const KxCameraConfig* config);

}  // namespace velmora::tarq
