// Picture selections on the command line: "all", "N", "N-M" or a comma list
// of those, against the pictures a camera holds.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace velmora::cli {

struct RangeError {
    std::string message;
};

// The reason `text` cannot select pictures on any camera, if any: checked
// before a camera is opened.
std::optional<RangeError> CheckPictureRange(const std::string& text);

// A single picture number as the cameras count them (1..32767).
std::optional<int> ParsePictureNumber(const std::string& text);

// Picture numbers (1-based, ascending, each once) selected by `text` among
// `pictureCount` pictures.
std::variant<std::vector<int>, RangeError> ParsePictureRange(const std::string& text,
                                                             int pictureCount);

}  // namespace velmora::cli
