// One camera opened through the SDK by an access module: the library's
// records, the camera's status and image settings, and the transfers both
// modules make (full pictures, thumbnails turned bottom-up), with the
// transfers' own cancels.
#pragma once

#include <velmora/os_types.h>

#include <functional>
#include <map>
#include <mutex>

#include "tarq.h"
#include "velmora/sdk_functions.h"
#include "velmora/transfer_cancels.h"

namespace velmora {

struct SdkCamera {
    char name[33] = {};  // owner text, bytes from the camera; never shown or used as a format
    KxDriver driver{};
    KxCamera camera{};
    KxStatus status1{};
    KxStatusDetail status2{};  // also large enough for the Zolk layout
    KxImageProcessing imageProcessing{};
    // Calls for one camera must not overlap: a thumbnail run and picture
    // runs reach it from different threads. No window thread ever waits
    // for it: a size query only tries it.
    std::mutex calls;
    TransferCancels transfers;
    // What the camera told of its pictures, for the size queries; guarded
    // by `known`, never by `calls`.
    std::mutex known;
    std::map<ULONG, KxPictInfo> pictureInfo;
    // A transfer failed on the line: the next one closes and reopens the
    // camera on the same port first (the cable pulled and put back, the
    // camera switched off and on). Guarded by `calls`.
    bool reopenDue = false;

    LONG PictureCount() const { return status1.picturesStored > 0 ? status1.picturesStored : 0; }
};
static_assert(sizeof(KxStatusDetail) >= sizeof(KxZolkStatusDetail));

// KxOpenDriver; 0 or AM_ERR_DRIVER.
USHORT SdkOpenDriver(const SdkFunctions& f, SdkCamera& c);
// Fills the camera record and opens the camera; 0 or AM_ERR_OPEN.
USHORT SdkOpenCamera(const SdkFunctions& f, SdkCamera& c, ULONG port, ULONG selector);
// Status (when `withStatus`) and image settings; 0 or AM_ERR_STATUS.
USHORT SdkReadSettings(const SdkFunctions& f, SdkCamera& c, bool withStatus);
// Closes what is open: the camera, then the driver.
void SdkClose(const SdkFunctions& f, SdkCamera& c);

// The camera library as one plug-in holds it: loaded by the first
// InitCamera and kept for the later ones.
struct SdkLibrary {
    SdkFunctions functions;
    bool loaded = false;
};
// Which camera to open, chosen once the driver is open: its selector, and
// whether it is attached (its status is read only then).
struct SdkCameraChoice {
    ULONG selector;
    bool connected;
};
// InitCamera's opening: the library (with KxLoadFirmware when
// `withFirmware`), the driver, then the camera `choose` names and its
// settings. 0 or the failing step's code; what did open stays for
// SdkCloseOpened.
USHORT SdkOpenCameraOnPort(SdkLibrary& library, bool withFirmware, SdkCamera& c, ULONG port,
                           const std::function<SdkCameraChoice()>& choose);
// SdkClose when the library ever loaded; a failed InitCamera calls it too.
void SdkCloseOpened(const SdkLibrary& library, SdkCamera& c);

// The progress record that posts UM_PROGRESS to `progressWindow` (0: none)
// and stops the library once the calling thread's transfer is cancelled.
KxProgress SdkProgress(HWND progressWindow);
// The progress callback itself, for steps the module reports on its own:
// nonzero while the transfer goes on.
LONG SdkReportProgress(ULONG percent, HWND progressWindow);

// Camera picture n into the pixel buffer: 0, AM_ERR_PICTURE or AM_ERR_MEMORY.
// A transfer cancelled (UM_CANCEL for n) while it waits for the camera ends
// without reaching it.
USHORT SdkFetchCameraPicture(const SdkFunctions& f, SdkCamera& c, ULONG n, void* buffer, ULONG size,
                             HWND progressWindow);
// Its thumbnail, rows turned bottom-up: 0 or AM_ERR_THUMBNAIL.
USHORT SdkFetchCameraThumbnail(const SdkFunctions& f, SdkCamera& c, ULONG n, void* buffer,
                               ULONG size);
// Copies a thumbnail block (rows top first) into the buffer bottom-up and
// gives the block back. Rows are as many bytes as fit both sides.
void SdkPlaceThumbnail(KxPictInfo& info, ULONG colourMode, void* buffer, ULONG size);

// Q_SIZE for camera picture n without waiting: from what the camera already
// told, else asked when the camera is free at once; 0 while it is busy (the
// picture's worker asks again with AM_KIND_SIZE).
ULONG SdkKnownSize(const SdkFunctions& f, SdkCamera& c, ULONG n, ULONG kind);
// AM_KIND_SIZE on a worker: Q_SIZE's answer into the buffer's first ULONG,
// waiting for the camera if need be. 0 or AM_ERR_PICTURE.
USHORT SdkFetchSize(const SdkFunctions& f, SdkCamera& c, ULONG n, void* buffer, ULONG size);

// Width in the low, height in the high 16 bits of the picture (kind 1) or
// thumbnail (kind 2); 0 for other kinds.
ULONG SdkSizeAnswer(const KxPictInfo& info, ULONG kind);
// Q_BITCOUNT and Q_FOURCC by colour mode; `otherBitCount` is what a colour
// mode outside 0..2 answers.
ULONG SdkBitCountAnswer(ULONG colourMode, ULONG otherBitCount);
ULONG SdkFourccAnswer(ULONG colourMode);

}  // namespace velmora
