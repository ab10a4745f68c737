#include "pictures/picture_commands.h"

#include <velmora/access_module.h>
#include <velmora/picture_block.h>

#include <cstring>

#include "message_box.h"
#include "resources/resource_ids.h"

namespace velmora::app {
namespace {

// The whole block, as far as its own header says and its buffer holds.
std::span<const uint8_t> BlockOf(const PictureRecord& record) {
    if (record.image == nullptr || (record.flags & kRecordDataComplete) == 0) return {};
    auto header = std::span<const uint8_t>(record.image, kPictureHeaderSize);
    uint32_t fileSize =
        header[2] | (header[3] << 8) | (header[4] << 16) | (static_cast<uint32_t>(header[5]) << 24);
    return {record.image, fileSize};
}

}  // namespace

FrameDecor PictureFrameDecor() {
    return {WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER),
            WinQuerySysValue(HWND_DESKTOP, SV_CYSIZEBORDER),
            WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR)};
}

void ZoomPicture(HWND frame, const PictureView& view, Zoom zoom) {
    SWP swp;
    WinQueryWindowPos(frame, &swp);
    FrameBox box = ZoomedFrame({swp.x, swp.y, swp.cx, swp.cy}, view.width, view.height, zoom,
                               WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN),
                               WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN), PictureFrameDecor());
    WinSetWindowPos(frame, 0, box.x, box.y, box.cx, box.cy, SWP_MOVE | SWP_SIZE);
}

void CopyPicture(HWND client, HWND frame, const PictureRecord& record) {
    if (record.image == nullptr) return;
    HPS hps = WinGetPS(client);
    if (hps == 0) {
        ShowMessage(frame, kMsgClipboardFailed);
        return;
    }
    const auto* info =
        reinterpret_cast<const BITMAPINFOHEADER2*>(record.image + kPictureInfoHeaderOffset);
    HBITMAP bitmap = GpiCreateBitmap(hps, info, CBM_INIT, record.image + kPictureHeaderSize,
                                     reinterpret_cast<const BITMAPINFO2*>(info));
    WinReleasePS(hps);
    HAB hab = WinQueryAnchorBlock(client);
    if (bitmap == 0 || !WinOpenClipbrd(hab)) {
        if (bitmap != 0) GpiDeleteBitmap(bitmap);
        ShowMessage(frame, kMsgClipboardFailed);
        return;
    }
    WinEmptyClipbrd(hab);
    if (!WinSetClipbrdData(hab, bitmap, CF_BITMAP, CFI_HANDLE)) GpiDeleteBitmap(bitmap);
    WinCloseClipbrd(hab);
}

bool WritePicture(const PictureRecord& record, const char* fileName) {
    auto answer = WinSendMsg(record.notify, UM_QUERY, MPFROM2SHORT(Q_BMPFORM, 1), 0);
    std::span<const uint8_t> block = BlockOf(record);
    if (block.empty()) return false;
    return WritePictureFile(fileName, block, BmpFormFromOption(static_cast<uint32_t>(answer))) == 1;
}

void SavePictureAs(HWND client, HWND frame, const PictureRecord& record) {
    FILEDLG dialog{};
    dialog.cbSize = sizeof dialog;
    dialog.fl = FDS_SAVEAS_DIALOG;
    std::strcpy(dialog.szFullFile, "*.bmp");
    if (WinFileDlg(HWND_DESKTOP, client, &dialog) == 0 || dialog.lReturn != DID_OK) return;
    if (!WritePicture(record, dialog.szFullFile)) {
        ShowMessage(frame, kMsgSaveFailed, {dialog.szFullFile});
    }
}

}  // namespace velmora::app
