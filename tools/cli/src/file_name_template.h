// File name templates: each '%' stands for one decimal digit of the index,
// most significant first, zero-padded ("vlm%%%%" with 42 gives "vlm0042");
// a '%' directly followed by Y, m, d, H, M or S stands for that field of the
// capture time (year in four digits, the others in two), so
// "%Y%m%d-%H%M%S_%%" names picture 2 taken 1999-12-28 12:20:00
// "19991228-122000_02".
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "camera_source.h"

namespace velmora::cli {

// Whether the template has a field of the capture time.
bool TemplateUsesCaptureTime(const std::string& pattern);

// The template with its digits taken from the lowest digits of `index` and
// its time fields from `taken`; nothing when it has a time field and there
// is no time.
std::optional<std::string> ExpandFileNameTemplate(const std::string& pattern, uint32_t index,
                                                  const std::optional<CameraTime>& taken = {});

// The largest index the template can show: 10^k - 1 for k digits, 1 for
// none.
uint64_t LargestTemplateIndex(const std::string& pattern);

}  // namespace velmora::cli
