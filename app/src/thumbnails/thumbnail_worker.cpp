#include "thumbnails/thumbnail_worker.h"

#include <velmora/access_module.h>
#include <velmora/kernel.h>
#include <velmora/kernel_errors.h>
#include <velmora/picture_block.h>
#include <velmora/win.h>

#include "app_messages.h"
#include "pictures/module_get_image.h"
#include "resources/resource_ids.h"
#include "thumbnails/thumbnail_view.h"
#include "thumbnails/thumbnail_window.h"

namespace velmora::app {
namespace {

constexpr ULONG kWorkerStack = 8192;

// A failed fetch ends the window, unless it is closing anyway.
void Fail(const PictureRecord& record, const ThumbnailView& view, ULONG message) {
    if (view.stopFlags & kThumbnailsClosing) return;
    WinPostMsg(record.client, UM_ERRORTEXT, MPFROMLONG(message), 0);
    WinPostMsg(view.moduleDialog, UM_RUNDONE, 0, 0);
    WinPostMsg(record.client, WM_CLOSE, 0, 0);
}

void RunThumbnailWorker(uintptr_t recordAddress) {
    auto& record = *reinterpret_cast<PictureRecord*>(recordAddress);
    auto& view = *static_cast<ThumbnailView*>(record.view);
    ULONG index = view.loaded;
    ThumbnailCell& cell = view.cells[index];
    ULONG size = PictureImageSize(view.thumbWidth, view.thumbHeight, view.thumbBitCount);
    PVOID block = nullptr;
    if (DosAllocMem(&block, kPictureHeaderSize + size, PAG_COMMIT | PAG_READ | PAG_WRITE) !=
        NO_ERROR) {
        Fail(record, view, kMsgNoMemory);
        return;
    }
    cell.image = static_cast<BYTE*>(block);
    view.bits = cell.image + kPictureHeaderSize;
    if (PFN entry = FindGetImage(view.module)) {
        record.flags |= kRecordGetImageRunning;
        ImageRequest request{view.interface, view.context, static_cast<ULONG>(record.first + index),
                             AM_KIND_THUMBNAIL, 0};
        ULONG result = CallGetImage(entry, request, view.bits, size);
        record.flags &= static_cast<USHORT>(~kRecordGetImageRunning);
        if ((result & 0xFFFFu) != AM_OK) {
            Fail(record, view, kMsgLoadFailed);
            return;
        }
    }
    InitPictureHeader(cell.image, view.thumbWidth, view.thumbHeight, view.thumbBitCount);
    POINTL origin = CellOrigin(SheetOf(view), index);
    cell.x = origin.x;
    cell.y = origin.y;
    auto* info = reinterpret_cast<const BITMAPINFOHEADER2*>(cell.image + kPictureInfoHeaderOffset);
    cell.bitmap = GpiCreateBitmap(view.space, info, CBM_INIT, view.bits, info);
    if (view.stopFlags & kThumbnailsClosing) return;
    WinPostMsg(record.client, UM_IMAGEREADY, 0, 0);
}

}  // namespace

bool StartThumbnailWorker(PictureRecord& thumbnail) {
    auto& view = *static_cast<ThumbnailView*>(thumbnail.view);
    return DosCreateThread(&view.tid, RunThumbnailWorker, reinterpret_cast<uintptr_t>(&thumbnail),
                           CREATE_READY | STACK_COMMITTED, kWorkerStack) == NO_ERROR;
}

}  // namespace velmora::app
