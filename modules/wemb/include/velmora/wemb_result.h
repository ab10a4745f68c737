// Outcomes of the Wemb camera's protocol and decoder, with texts for
// messages. The access module maps them to its result codes at its exports.
#pragma once

#include <cstdint>
#include <functional>

namespace velmora {

enum class WembResult : uint8_t {
    kOk,
    kPortError,      // the port could not be opened, set up or written
    kNoAnswer,       // the camera stayed silent past the read time-out
    kRefused,        // NAK or a stray byte where ACK was due
    kWrongEcho,      // the camera's echo of a command did not match its checksum
    kBadBlock,       // a data block stayed bad after four reads
    kCancelled,      // the progress callback asked to stop
    kUnknownFormat,  // picture data of a format other than 3
    kCorruptData,    // short picture data, or codes that match no table entry
    kNoMemory,
    kBadArgument,  // a picture number the protocol cannot carry, a buffer too small
};

const char* WembResultText(WembResult result);

// Called with a percentage during a full-picture fetch; answering false
// cancels it.
using WembProgress = std::function<bool(int percent)>;

}  // namespace velmora
