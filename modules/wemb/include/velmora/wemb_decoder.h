// Turns the Wemb camera's picture and thumbnail data into pixel buffers:
// blue, green, red, bottom row first (the access-module pixel layout).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "velmora/wemb_format.h"
#include "velmora/wemb_result.h"

namespace velmora {

// Decodes `data` (as received, any length) into `picture` (at least
// kWembPictureBytes), reporting 0..99 percent on the way. kUnknownFormat for
// a format code other than 3, kCorruptData for data too short for its own
// lengths or codes that match no table, kCancelled as soon as `progress`
// answers false. The buffer may be partly written on failure. Codes that
// run past the end of the data read zeros and decode; `dataEndedEarly`
// (where given) tells whether they did.
WembResult WembDecodePicture(std::span<const uint8_t> data, std::span<uint8_t> picture,
                             const WembProgress& progress = {}, bool* dataEndedEarly = nullptr);

// Decodes kWembThumbnailDataSize bytes of thumbnail data into `thumbnail`
// (at least kWembThumbnailBytes). Fails only on buffers too small.
WembResult WembDecodeThumbnail(std::span<const uint8_t> data, std::span<uint8_t> thumbnail);

// One pixel of the camera's colour conversion: blue, green, red after the
// tone curve.
struct WembBgr {
    uint8_t blue, green, red;
};
// `y` 0..255, `cb` and `cr` -128..127.
WembBgr WembColour(int y, int cb, int cr);

}  // namespace velmora
