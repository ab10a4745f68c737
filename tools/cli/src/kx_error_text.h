// Readable texts for the camera SDK's result codes.
#ifndef VELMORA_CLI_KX_ERROR_TEXT_H
#define VELMORA_CLI_KX_ERROR_TEXT_H

#include <string>

namespace velmora::cli {

std::string KxErrorText(int result);

}  // namespace velmora::cli

#endif
