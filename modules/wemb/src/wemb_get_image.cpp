/*
 * Fetches a picture or thumbnail into the caller's buffer and reduces the detailed result to 0 or
 * one failure code per kind.
 */
#include "velmora/wemb_get_image.h"

#include <span>

#include "velmora/wemb_camera.h"

namespace velmora {

USHORT WembGetImage(SerialPort* port, ULONG pictureNumber, ULONG kind, void* buffer, ULONG size,
                    const WembProgress& progress) {
    // Any other kind counts as a thumbnail.
    const bool picture = kind == kWembKindPicture;
    const USHORT failed = picture ? kWembPictureFailed : kWembThumbnailFailed;
    if (port == nullptr || buffer == nullptr || pictureNumber > 255) return failed;
    const std::span<uint8_t> pixels(static_cast<uint8_t*>(buffer), size);
    const int number = static_cast<int>(pictureNumber);
    // Thumbnails are fetched without progress reports.
    const WembResult result = picture ? WembFetchPicture(*port, number, pixels, progress)
                                      : WembFetchThumbnail(*port, number, pixels);
    return result == WembResult::kOk ? 0 : failed;
}

}  // namespace velmora
