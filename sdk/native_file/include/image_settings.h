// The image-processing settings both back ends keep in their state: how a
// get reports them, and how the display characteristics reach the library.
#pragma once

#include "tarq.h"
#include "tarqip.h"

namespace native {

// The stored settings, with the colour mode the library's output format
// implies (grey output: 0, which is also stored; colour: 1, or 3 for any
// other stored mode).
void ReportImageSettings(const IpImageLayout& layout, KxImageProcessing& stored,
                         KxImageProcessing& out);

// The library's default display characteristics (copied into
// `stored.display`) when `requested.useDefaultDisplay` is 1, else the
// requested ones (stored as given); the colour tables follow either way.
IpResult ApplyDisplaySettings(IpContext* context, KxImageProcessing& stored,
                              const KxImageProcessing& requested);

}  // namespace native
