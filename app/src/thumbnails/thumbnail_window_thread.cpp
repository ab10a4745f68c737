// The thumbnail window's own thread: its anchor block, queue, frame and
// message loop, on the application's thumbnail record.
#include <velmora/kernel.h>
#include <velmora/kernel_errors.h>
#include <velmora/message_format.h>

#include <string>

#include "app_messages.h"
#include "pictures/record_window.h"
#include "resources/resource_ids.h"
#include "thumbnails/thumbnail_window.h"
#include "window_threads.h"

namespace velmora::app {
namespace {

constexpr ULONG kWindowStack = 32768;
constexpr ULONG kFetchEndPollMs = 10;

// Runs on the new thread. The application state comes in by address, not as a copy, so it must
// outlive this thread.
void RunThumbnailWindow(uintptr_t appAddress) {
    auto& app = *reinterpret_cast<AppState*>(appAddress);
    const RecordWindowClass windowClass{kThumbnailClass, ThumbnailClientProc, kThumbnailWindowWords,
                                        kThumbnailFrameFlags, kThumbnailFrameId};
    std::string title = FormatMessageText("Velmora Thumbnails : No. %d-%d",
                                          {app.thumbnail.first, app.thumbnail.last});
    RunRecordWindow(app.thumbnail, windowClass, title, [&](HWND client) {
        // Until the record word is set, ThumbnailClientProc passes everything to the default
        // procedure; FetchNext later needs the application word for its counter.
        WinSetWindowPtr(client, kThumbnailRecordWord, &app.thumbnail);
        WinSetWindowPtr(client, kThumbnailAppWord, &app);
    });
}

}  // namespace

void ReleaseThumbnailRecord(AppState& app) {
    PictureRecord& record = app.thumbnail;
    // The order matters: once the window is closed no new fetch can start, so the count can only
    // fall, and the view is deleted after it reaches 0.
    CloseRecordWindow(app.hab, record);
    // A fetch the closed window let go of still calls the module.
    while (app.thumbnailFetches.load() > 0) DosSleep(kFetchEndPollMs);
    delete static_cast<ThumbnailView*>(record.view);
    record.view = nullptr;
}

bool StartThumbnailWindowThread(AppState& app) {
    // Set before the thread is created, because it may run before DosCreateThread returns; taken
    // back below if creation fails.
    app.thumbnail.flags |= kRecordWindowThread;
    if (DosCreateThread(&app.thumbnail.tid, RunThumbnailWindow, reinterpret_cast<uintptr_t>(&app),
                        CREATE_READY | STACK_COMMITTED, kWindowStack) == NO_ERROR) {
        return true;
    }
    app.thumbnail.flags &= static_cast<USHORT>(~kRecordWindowThread);
    return false;
}

}  // namespace velmora::app
