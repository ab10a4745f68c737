// The fetch-and-decode paths of the wemb access module's GetImage, with its
// result codes: kind 1 a full picture, any other kind the thumbnail.
#pragma once

#include "velmora/os_types.h"
#include "velmora/serial_port.h"
#include "velmora/wemb_result.h"

namespace velmora {

inline constexpr ULONG kWembKindPicture = 1;
inline constexpr USHORT kWembPictureFailed = 0x803;
inline constexpr USHORT kWembThumbnailFailed = 0x805;

// 0, kWembPictureFailed or kWembThumbnailFailed. A buffer smaller than the
// picture kind needs, or no port, fails the same way. `progress` serves
// the full picture only.
USHORT WembGetImage(SerialPort* port, ULONG pictureNumber, ULONG kind, void* buffer, ULONG size,
                    const WembProgress& progress);

}  // namespace velmora
