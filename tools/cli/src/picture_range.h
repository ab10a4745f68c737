// Picture selections on the command line: "all", "N", "N-M" or a comma list
// of those, against the pictures a camera holds.
#ifndef VELMORA_CLI_PICTURE_RANGE_H
#define VELMORA_CLI_PICTURE_RANGE_H

#include <string>
#include <variant>
#include <vector>

namespace velmora::cli {

struct RangeError {
    std::string message;
};

// Picture numbers (1-based, ascending, each once) selected by `text` among
// `pictureCount` pictures.
std::variant<std::vector<int>, RangeError> ParsePictureRange(const std::string& text,
                                                             int pictureCount);

}  // namespace velmora::cli

#endif
