/*
 * Gives each result code a fixed English text. The texts are string literals, so they stay valid
 * for the whole run and must not be freed.
 */
#include "velmora/wemb_result.h"

namespace velmora {

const char* WembResultText(WembResult result) {
    switch (result) {
        case WembResult::kOk:
            return "success";
        case WembResult::kPortError:
            return "serial port error";
        case WembResult::kNoAnswer:
            return "the camera does not answer";
        case WembResult::kRefused:
            return "the camera refused the command";
        case WembResult::kWrongEcho:
            return "the camera's echo does not match the command";
        case WembResult::kBadBlock:
            // The count repeats kReadsPerBlock in wemb_link.cpp; change both together.
            return "a data block stayed bad after four reads";
        case WembResult::kCancelled:
            return "cancelled";
        case WembResult::kUnknownFormat:
            return "picture data of an unknown format";
        case WembResult::kCorruptData:
            return "short or corrupt picture data";
        case WembResult::kNoMemory:
            return "out of memory";
        case WembResult::kBadArgument:
            return "picture number or buffer out of range";
    }
    // Reached by values outside the enumeration, since the switch has no default.
    return "unknown result";
}

}  // namespace velmora
