/*
 * Loads one thumbnail through the camera module on a thread of its own and hands the finished
 * picture block to the window by message. StartThumbnailFetch counts the job and starts
 * RunThumbnailFetch, which has Fetch allocate and fill the block. After that the firstDone flag
 * settles whether the worker or the closing window frees the job, and both do it through
 * FreeFetch.
 */
#include "thumbnails/thumbnail_worker.h"

#include <velmora/access_module.h>
#include <velmora/kernel.h>
#include <velmora/kernel_errors.h>
#include <velmora/picture_block.h>
#include <velmora/win.h>

#include "app_messages.h"
#include "pictures/module_get_image.h"
#include "resources/resource_ids.h"

namespace velmora::app {
namespace {

constexpr ULONG kWorkerStack = 8192;

void FreeFetch(ThumbnailFetch* fetch) {
    if (fetch->image != nullptr) DosFreeMem(fetch->image);
    // The counter's address sits in the fetch, so it is read before the delete. The count drops
    // last: whoever sees 0 knows that block and fetch are already gone.
    std::atomic<int>* outstanding = fetch->outstanding;
    delete fetch;
    --*outstanding;
}

ULONG Fetch(ThumbnailFetch& fetch) {
    ULONG size = PictureImageSize(fetch.width, fetch.height, fetch.bitCount);
    PVOID block = nullptr;
    if (DosAllocMem(&block, kPictureHeaderSize + size, PAG_COMMIT | PAG_READ | PAG_WRITE) !=
        NO_ERROR) {
        return kMsgNoMemory;
    }
    fetch.image = static_cast<BYTE*>(block);
    if (PFN entry = FindGetImage(fetch.module)) {
        ImageRequest request{fetch.interface, fetch.context, fetch.picture, AM_KIND_THUMBNAIL, 0};
        ULONG result = CallGetImage(entry, request, fetch.image + kPictureHeaderSize, size);
        if ((result & 0xFFFFu) != AM_OK) return kMsgLoadFailed;
    }
    InitPictureHeader(fetch.image, fetch.width, fetch.height, fetch.bitCount);
    return 0;
}

void RunThumbnailFetch(uintptr_t address) {
    auto* fetch = reinterpret_cast<ThumbnailFetch*>(address);
    fetch->failure = Fetch(*fetch);
    // A failed load can leave an allocated block; it is freed here so the window gets either a
    // picture or a failure code.
    if (fetch->failure != 0 && fetch->image != nullptr) {
        DosFreeMem(fetch->image);
        fetch->image = nullptr;
    }
    // Whoever comes second frees it: the window by letting go, or this.
    if (fetch->firstDone.exchange(true) ||
        !WinPostMsg(fetch->client, UM_IMAGEREADY, MPFROMP(fetch), 0)) {
        FreeFetch(fetch);
    }
}

}  // namespace

ThumbnailFetch* StartThumbnailFetch(ThumbnailFetch* fetch) {
    // Counted before the thread exists, since the thread may finish and count down before
    // DosCreateThread returns.
    ++*fetch->outstanding;
    TID tid = 0;
    if (DosCreateThread(&tid, RunThumbnailFetch, reinterpret_cast<uintptr_t>(fetch),
                        CREATE_READY | STACK_COMMITTED, kWorkerStack) == NO_ERROR) {
        return fetch;
    }
    FreeFetch(fetch);
    return nullptr;
}

void LetGoOfThumbnailFetch(ThumbnailFetch* fetch) {
    if (fetch->firstDone.exchange(true)) FreeFetch(fetch);
}

void EndThumbnailFetch(ThumbnailFetch* fetch) {
    FreeFetch(fetch);
}

}  // namespace velmora::app
