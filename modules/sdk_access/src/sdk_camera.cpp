/*
 * Opens one camera through functions resolved at run time and fetches its picture sizes, pictures
 * and thumbnails. Opening runs library, driver, camera, settings. Code that talks to the camera
 * after that holds `calls`, and what it learns goes into `pictureInfo` under `known`, so size
 * queries can often be answered without the camera. When both locks are needed, `calls` is taken
 * first. A transfer that fails without being cancelled sets `reopenDue`, and the next transfer
 * then closes and reopens the camera before it starts.
 */
#include "velmora/sdk_camera.h"

#include <velmora/access_module.h>
#include <velmora/kernel.h>
#include <velmora/win.h>

#include <algorithm>
#include <cstring>

namespace velmora {
namespace {

// The library hands back the `user` value from the progress record, which SdkProgress filled with
// the window handle. Stage and text are ignored.
LONG ProgressCallback(ULONG /*stage*/, ULONG percent, const char* /*text*/, ULONG user) {
    return SdkReportProgress(percent, static_cast<HWND>(user));
}

constexpr ULONG kThumbnailBlockBytes = 18432;

}  // namespace

USHORT SdkOpenDriver(const SdkFunctions& f, SdkCamera& c) {
    return f.openDriver(KX_INTERFACE_VERSION, &c.driver) == KX_OK ? AM_OK : AM_ERR_DRIVER;
}

// The camera record points into `c` for its driver and its name, so `c` must stay at one address
// while the camera is open.
USHORT SdkOpenCamera(const SdkFunctions& f, SdkCamera& c, ULONG port, ULONG selector) {
    c.camera.driver = &c.driver;
    c.camera.port = static_cast<SHORT>(port);
    c.camera.selector = selector;
    c.camera.name = c.name;
    return f.openCamera(&c.camera) == KX_OK ? AM_OK : AM_ERR_OPEN;
}

// Without `withStatus` the status records keep what they held, so on a fresh SdkCamera
// PictureCount() stays 0.
USHORT SdkReadSettings(const SdkFunctions& f, SdkCamera& c, bool withStatus) {
    if (withStatus && f.getStatus(&c.camera, &c.status1, &c.status2) != KX_OK) return AM_ERR_STATUS;
    if (f.getImageProcessing(&c.camera, &c.imageProcessing) != KX_OK) return AM_ERR_STATUS;
    return AM_OK;
}

// The driver record's own flags decide what is closed, so this also fits an opening that stopped
// halfway, for example with the driver open but no camera.
void SdkClose(const SdkFunctions& f, SdkCamera& c) {
    if (c.driver.cameraOpen) f.closeCamera(&c.camera);
    if (c.driver.driverOpen) f.closeDriver(&c.driver);
}

USHORT SdkOpenCameraOnPort(SdkLibrary& library, bool withFirmware, SdkCamera& c, ULONG port,
                           const std::function<SdkCameraChoice()>& choose) {
    if (!library.loaded) {
        if (const USHORT loaded = LoadSdkFunctions(withFirmware, &library.functions);
            loaded != AM_OK)
            return loaded;
        // Set only after a successful load, so a failed one is tried again by the next InitCamera.
        library.loaded = true;
    }
    const SdkFunctions& f = library.functions;
    if (SdkOpenDriver(f, c) != AM_OK) return AM_ERR_DRIVER;
    const SdkCameraChoice choice = choose();
    if (SdkOpenCamera(f, c, port, choice.selector) != AM_OK) return AM_ERR_OPEN;
    if (SdkReadSettings(f, c, choice.connected) != AM_OK) return AM_ERR_STATUS;
    return AM_OK;
}

void SdkCloseOpened(const SdkLibrary& library, SdkCamera& c) {
    if (library.loaded) SdkClose(library.functions, c);
}

KxProgress SdkProgress(HWND progressWindow) {
    return KxProgress{ProgressCallback, progressWindow};
}

LONG SdkReportProgress(ULONG percent, HWND progressWindow) {
    // Posted rather than sent, so the transfer does not wait for the window to handle it.
    if (progressWindow != 0) WinPostMsg(progressWindow, UM_PROGRESS, MPFROMLONG(percent), 0);
    const TransferCancels::Transfer* transfer = TransferCancels::Transfer::Current();
    // A thread without a current transfer has nothing to cancel and is told to go on.
    return transfer == nullptr || !transfer->Cancelled() ? 1 : 0;
}

namespace {

void Remember(SdkCamera& c, ULONG n, const KxPictInfo& info) {
    KxPictInfo kept = info;
    // The thumbnail block is freed by SdkPlaceThumbnail, so a remembered copy of its pointer would
    // dangle.
    kept.thumbnail = nullptr;
    const std::lock_guard lock(c.known);
    c.pictureInfo[n] = kept;
}

bool Recall(SdkCamera& c, ULONG n, KxPictInfo* info) {
    const std::lock_guard lock(c.known);
    const auto found = c.pictureInfo.find(n);
    if (found == c.pictureInfo.end()) return false;
    *info = found->second;
    return true;
}

// Picture information at level 0, from the camera (whose lock the caller
// holds), remembered for the size queries. A picture without a shape is
// no answer: it is never remembered.
bool AskInfo(const SdkFunctions& f, SdkCamera& c, ULONG n, KxPictInfo* info) {
    *info = KxPictInfo{};
    if (f.getCameraPictInfo(&c.camera, static_cast<SHORT>(n), 0, info, nullptr) != KX_OK ||
        info->width == 0 || info->height == 0)
        return false;
    Remember(c, n, *info);
    return true;
}

// Before a transfer, with `calls` held: the camera opened anew on its port
// when the last transfer failed on the line. False when it is still away.
bool ReadyForTransfer(const SdkFunctions& f, SdkCamera& c) {
    if (!c.reopenDue) return true;
    // The record holds the port as a signed SHORT. Going through USHORT avoids sign extension:
    // port 40000 is stored as -25536 and comes back as 40000.
    const auto port = static_cast<ULONG>(static_cast<USHORT>(c.camera.port));
    const ULONG selector = c.camera.selector;
    SdkClose(f, c);
    // On failure `reopenDue` stays set, so the next transfer tries again. SdkClose then closes
    // only what did open.
    if (SdkOpenDriver(f, c) != AM_OK || SdkOpenCamera(f, c, port, selector) != AM_OK) return false;
    c.reopenDue = false;
    return true;
}

// After a transfer, with `calls` held: a failure that no cancel explains
// is taken for the line's.
void NoteOutcome(SdkCamera& c, bool ok, const TransferCancels::Transfer* transfer) {
    // The flag is only ever set here, never cleared: a success leaves it alone, and
    // ReadyForTransfer clears it after reopening.
    if (!ok && (transfer == nullptr || !transfer->Cancelled())) c.reopenDue = true;
}

}  // namespace

ULONG SdkKnownSize(const SdkFunctions& f, SdkCamera& c, ULONG n, ULONG kind) {
    KxPictInfo info{};
    if (Recall(c, n, &info)) return SdkSizeAnswer(info, kind);
    // Every thumbnail of a camera has one size: any picture told it.
    if (kind == AM_KIND_THUMBNAIL) {
        // With nothing remembered yet this falls through to the camera. The lock ends with this
        // block, before `calls` is tried, which keeps the order of the two locks.
        const std::lock_guard lock(c.known);
        if (!c.pictureInfo.empty()) return SdkSizeAnswer(c.pictureInfo.begin()->second, kind);
    }
    const std::unique_lock lock(c.calls, std::try_to_lock);
    // A due reopening is left to the next transfer, and the query answers 0 instead.
    if (!lock.owns_lock() || c.reopenDue || !AskInfo(f, c, n, &info)) return 0;
    return SdkSizeAnswer(info, kind);
}

USHORT SdkFetchSize(const SdkFunctions& f, SdkCamera& c, ULONG n, void* buffer, ULONG size) {
    if (buffer == nullptr || size < sizeof(ULONG)) return AM_ERR_PICTURE;
    KxPictInfo info{};
    if (!Recall(c, n, &info)) {
        // The transfer is registered before the wait for `calls`, so a cancel for n can reach it
        // while it is still waiting.
        const TransferCancels::Transfer transfer(c.transfers, n);
        std::unique_lock lock(c.calls, std::defer_lock);
        if (!LockUnlessCancelled(lock, transfer) || !ReadyForTransfer(f, c)) return AM_ERR_PICTURE;
        const bool asked = AskInfo(f, c, n, &info);
        NoteOutcome(c, asked, &transfer);
        if (!asked) return AM_ERR_PICTURE;
    }
    const ULONG answer = SdkSizeAnswer(info, AM_KIND_PICTURE);
    // Copied bytewise, so the caller's buffer needs no ULONG alignment.
    std::memcpy(buffer, &answer, sizeof answer);
    return AM_OK;
}

USHORT SdkFetchCameraPicture(const SdkFunctions& f, SdkCamera& c, ULONG n, void* buffer, ULONG size,
                             HWND progressWindow) {
    const TransferCancels::Transfer transfer(c.transfers, n);
    std::unique_lock lock(c.calls, std::defer_lock);
    if (!LockUnlessCancelled(lock, transfer) || !ReadyForTransfer(f, c)) return AM_ERR_PICTURE;
    KxPictInfo info{};
    // The camera is asked even when the picture is already remembered. The answer sizes the native
    // block and is passed on to the library.
    if (!AskInfo(f, c, n, &info)) {
        NoteOutcome(c, false, &transfer);
        return AM_ERR_PICTURE;
    }
    PVOID native = nullptr;
    // Neither case is a failure on the line, so `reopenDue` is left as it was.
    if (info.fileSize == 0 ||
        DosAllocMem(&native, info.fileSize, PAG_COMMIT | PAG_READ | PAG_WRITE) != 0)
        return AM_ERR_MEMORY;
    KxBuffer nativeBuffer{native, static_cast<LONG>(info.fileSize), nullptr, 0};
    KxBuffer output{buffer, static_cast<LONG>(size), nullptr, 0};
    KxProgress progress = SdkProgress(progressWindow);
    // The native block takes the file as stored in the camera and `output` the finished picture.
    // Once the transfer is cancelled, the progress callback returns 0 to stop the library.
    const SHORT result = f.getCameraPicture(&c.camera, &info, &nativeBuffer, &output, &progress);
    DosFreeMem(native);
    // The transfer is passed along so that a failure after a cancel does not cause a reopening.
    NoteOutcome(c, result == KX_OK, &transfer);
    return result == KX_OK ? AM_OK : AM_ERR_PICTURE;
}

USHORT SdkFetchCameraThumbnail(const SdkFunctions& f, SdkCamera& c, ULONG n, void* buffer,
                               ULONG size) {
    // Thumbnails register no transfer: the wait for the camera cannot be cancelled, and any
    // failure below counts as the line's.
    const std::lock_guard lock(c.calls);
    if (!ReadyForTransfer(f, c)) return AM_ERR_THUMBNAIL;
    KxPictInfo info{};
    // Level 1 brings the thumbnail block along with the information; AskInfo's level 0 is used for
    // the sizes alone.
    if (f.getCameraPictInfo(&c.camera, static_cast<SHORT>(n), 1, &info, nullptr) != KX_OK) {
        NoteOutcome(c, false, nullptr);
        return AM_ERR_THUMBNAIL;
    }
    Remember(c, n, info);
    SdkPlaceThumbnail(info, c.imageProcessing.colorMode, buffer, size);
    return AM_OK;
}

// For 80 by 60 in colour a source row has 240 bytes. A buffer of 14400 bytes gives target rows of
// 240 too, and source row 0 lands at offset 59 * 240 = 14160. With 12000 bytes the target rows are
// 200 long and each source row loses its last 40 bytes.
void SdkPlaceThumbnail(KxPictInfo& info, ULONG colourMode, void* buffer, ULONG size) {
    if (info.thumbnail == nullptr) return;
    const ULONG height = info.thumbnailHeight > 0 ? static_cast<ULONG>(info.thumbnailHeight) : 0;
    const ULONG width = info.thumbnailWidth > 0 ? static_cast<ULONG>(info.thumbnailWidth) : 0;
    const ULONG sourceRow = width * (colourMode == 0 ? 1 : 3);
    if (height > 0 && sourceRow > 0 && buffer != nullptr) {
        const ULONG targetRow = size / height;
        const ULONG row = std::min(sourceRow, targetRow);
        // Rows beyond the block's fixed size are not read: at 240 bytes a row, at most 76 are
        // copied.
        const ULONG rows = std::min(height, kThumbnailBlockBytes / sourceRow);
        auto* target = static_cast<BYTE*>(buffer);
        for (ULONG k = 0; k < rows; ++k)
            std::memcpy(target + (height - 1 - k) * targetRow, info.thumbnail + k * sourceRow, row);
    }
    // The block is given back even when nothing was copied. Clearing the pointer makes a second
    // call return at once.
    DosFreeMem(info.thumbnail);
    info.thumbnail = nullptr;
}

ULONG SdkSizeAnswer(const KxPictInfo& info, ULONG kind) {
    // A picture 1600 wide and 1200 high answers 0x04B00640. The mask keeps a large width out of
    // the height's half.
    if (kind == AM_KIND_PICTURE) return (info.height << 16) | (info.width & 0xFFFFu);
    if (kind == AM_KIND_THUMBNAIL)
        return (static_cast<ULONG>(static_cast<USHORT>(info.thumbnailHeight)) << 16) |
               static_cast<USHORT>(info.thumbnailWidth);
    return 0;
}

ULONG SdkBitCountAnswer(ULONG colourMode, ULONG otherBitCount) {
    switch (colourMode) {
        case 0:
            return 0x40008;
        case 1:
            return 0x30018;
        case 2:
            return 0x30020;
        default:
            return otherBitCount;
    }
}

// Modes outside 0..2 answer like mode 1 here, whereas SdkBitCountAnswer leaves them to the caller.
ULONG SdkFourccAnswer(ULONG colourMode) {
    if (colourMode == 0) return AM_FOURCC_GREY;
    if (colourMode == 2) return AM_FOURCC_BGR4;
    return AM_FOURCC_BGR3;
}

}  // namespace velmora
