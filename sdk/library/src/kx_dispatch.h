// Which back end answers an export: the driver's camera type picks it; the
// Zolk back end is called only for the selectors an export lists (its rules,
// zolk_selectors.h).
#pragma once

#include "kx_backend.h"
#include "tarq.h"
#include "zolk_selectors.h"

namespace velmora::sdk {

using zolk::ZolkSelectors;

// The back end for the camera, or null with *result set (KX_ERR_UNSUPPORTED).
KxBackend* BackendFor(const KxCamera& camera, ZolkSelectors zolk, SHORT* result);

// The back end of a camera type (101 Tarq, 100 Zolk), or null.
KxBackend* BackendOfType(ULONG cameraType);

}  // namespace velmora::sdk
