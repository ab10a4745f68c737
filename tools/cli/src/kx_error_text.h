// Readable texts for the camera SDK's result codes.
#pragma once

#include <string>

namespace velmora::cli {

std::string KxErrorText(int result);

}  // namespace velmora::cli
