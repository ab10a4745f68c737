// The names pictures get when no template is given; the help shows the same.
#pragma once

namespace velmora::cli {

inline constexpr const char* kDefaultTemplate = "vlm%%%%";
inline constexpr const char* kDefaultThumbnailTemplate = "vlm%%%%-thumb";

}  // namespace velmora::cli
