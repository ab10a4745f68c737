// The names pictures get when no template is given; the help shows the same.
#ifndef VELMORA_CLI_DEFAULT_NAMES_H
#define VELMORA_CLI_DEFAULT_NAMES_H

namespace velmora::cli {

inline constexpr const char* kDefaultTemplate = "vlm%%%%";
inline constexpr const char* kDefaultThumbnailTemplate = "vlm%%%%-thumb";

}  // namespace velmora::cli

#endif
