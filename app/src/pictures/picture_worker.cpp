#include "pictures/picture_worker.h"

#include <velmora/access_module.h>
#include <velmora/dive.h>
#include <velmora/kernel.h>
#include <velmora/picture_block.h>
#include <velmora/win.h>

#include <algorithm>
#include <cstring>

#include "app_messages.h"
#include "app_state.h"
#include "pictures/module_get_image.h"
#include "pictures/picture_view.h"
#include "resources/resource_ids.h"

namespace velmora::app {
namespace {

// What the window asked for this opening, read once: a later opening of the
// same record fills the view again while this worker may still be ending.
struct WorkOrder {
    HWND client;
    HWND report;
    HMODULE module;
    ULONG interface;
    void* context;
    HDIVE dive;
    FOURCC fourcc;
    USHORT width, height, bitCount;
    SHORT picture;
};

// The module's page learns that the run has ended. (A worker has no queue,
// so a missing report window must not become a post to "this thread".)
void EndRun(const WorkOrder& order) {
    if (order.report != 0) WinPostMsg(order.report, UM_RUNDONE, 0, 0);
}

void Fail(const WorkOrder& order, ULONG messageId) {
    WinPostMsg(order.client, UM_ERRORTEXT, MPFROMLONG(messageId), 0);
    EndRun(order);
}

// A DIVE buffer over the picture block's own rows, not a copy of them: the
// block outlives the buffer (closing the window and a rebuild free the
// buffer first). False after reporting.
bool FillDiveBuffer(const WorkOrder& order, PictureRecord& record, BYTE* bits, ULONG size) {
    ULONG rowBytes = size / order.height;
    if (DiveAllocImageBuffer(order.dive, &record.diveBuffer, order.fourcc, order.width,
                             order.height, rowBytes, bits) != DIVE_SUCCESS) {
        WinPostMsg(order.client, UM_DIVEERROR, MPFROMLONG(kDiveErrorAllocation), 0);
        return false;
    }
    record.flags |= kRecordDiveBuffer;
    return true;
}

enum class SizeAnswer { kKnown, kUnknown, kWindowClosed };

// Q_SIZE answers 0 while a transfer holds the camera: the window never waits
// for it, this worker may. A window closed meanwhile withdraws the question
// by its cancel, as it would the transfer (a picture already held is kept:
// no cancel then, the question just ends).
SizeAnswer AskSize(WorkOrder& order, PictureRecord& record, PictureView& view) {
    PFN entry = FindGetImage(order.module);
    if (entry == nullptr) return SizeAnswer::kUnknown;
    bool cancellable = (record.flags & kRecordDataComplete) == 0;
    if (cancellable) record.flags |= kRecordGetImageRunning;
    ULONG answer = 0;
    ImageRequest request{order.interface, order.context, static_cast<ULONG>(order.picture),
                         AM_KIND_SIZE, 0};
    ULONG result = CallGetImage(entry, request, reinterpret_cast<BYTE*>(&answer), sizeof answer);
    bool closedMeanwhile = cancellable && (record.flags & kRecordGetImageRunning) == 0;
    record.flags &= static_cast<USHORT>(~kRecordGetImageRunning);
    if (closedMeanwhile) return SizeAnswer::kWindowClosed;
    if ((result & 0xFFFFu) != 0) return SizeAnswer::kUnknown;
    order.width = view.width = SHORT1FROMMP(answer);
    order.height = view.height = SHORT2FROMMP(answer);
    return SizeAnswer::kKnown;
}

}  // namespace

void RunPictureWorker(uintptr_t recordAddress) {
    auto& record = *reinterpret_cast<PictureRecord*>(recordAddress);
    auto& view = *static_cast<PictureView*>(record.view);
    // Never two workers on one block: an earlier opening's worker, cancelled
    // but not yet back from the module, ends first (it may free the block).
    if (TID retiring = view.retiringWorker; retiring != 0) DosWaitThread(&retiring, DCWW_WAIT);

    WorkOrder order{record.client, view.report,   view.module, view.interface,
                    view.context,  view.dive,     view.fourcc, view.width,
                    view.height,   view.bitCount, record.first};
    if (order.width == 0 && order.height == 0) {
        switch (AskSize(order, record, view)) {
            case SizeAnswer::kKnown:
                break;
            case SizeAnswer::kUnknown:
                Fail(order, kMsgLoadFailed);
                return;
            case SizeAnswer::kWindowClosed:
                EndRun(order);
                return;
        }
    }
    ULONG size = PictureImageSize(order.width, order.height, order.bitCount);
    if (size == 0) {
        // Too big to address, or a shape no block can hold.
        bool shapeKnown =
            order.width != 0 && order.height != 0 && PictureImageSize(1, 1, order.bitCount) != 0;
        Fail(order, shapeKnown ? kMsgNoMemory : kMsgLoadFailed);
        return;
    }
    if ((record.flags & kRecordImageAllocated) == 0) {
        PVOID block = nullptr;
        if (DosAllocMem(&block, kPictureHeaderSize + size, PAG_COMMIT | PAG_READ | PAG_WRITE) !=
            NO_ERROR) {
            Fail(order, kMsgNoMemory);
            return;
        }
        record.image = static_cast<BYTE*>(block);
        record.flags |= kRecordImageAllocated;
    }
    BYTE* bits = record.image + kPictureHeaderSize;
    view.bits = bits;

    if ((record.flags & kRecordDataComplete) == 0) {
        if (PFN entry = FindGetImage(order.module)) {
            record.flags |= kRecordGetImageRunning;
            ImageRequest request{order.interface, order.context, static_cast<ULONG>(order.picture),
                                 AM_KIND_PICTURE, order.client};
            ULONG result = CallGetImage(entry, request, bits, size);
            // The window clears the running and allocated bits when it is
            // closed during the transfer.
            bool closedMeanwhile = (record.flags & kRecordImageAllocated) == 0;
            record.flags &= static_cast<USHORT>(~kRecordGetImageRunning);
            if ((result & 0xFFFFu) != 0) {
                DosFreeMem(record.image);
                record.image = nullptr;
                record.flags &= static_cast<USHORT>(~kRecordImageAllocated);
                // A transfer cancelled by closing the window is no failure.
                if (closedMeanwhile) {
                    EndRun(order);
                } else {
                    Fail(order, kMsgLoadFailed);
                }
                return;
            }
            if (closedMeanwhile) {
                // The cancel came too late: keep the picture for the next
                // opening and let the module's page go on.
                InitPictureHeader(record.image, order.width, order.height, order.bitCount);
                record.flags |= kRecordImageAllocated | kRecordDataComplete;
                EndRun(order);
                return;
            }
        }
        InitPictureHeader(record.image, order.width, order.height, order.bitCount);
        record.flags |= kRecordDataComplete;
    }

    if ((record.flags & kRecordDiveBuffer) == 0 && !FillDiveBuffer(order, record, bits, size)) {
        return;
    }
    // A window that went away meanwhile can no longer pass the run on.
    if (!WinPostMsg(order.client, UM_IMAGEREADY, 0, 0)) EndRun(order);
}

}  // namespace velmora::app
