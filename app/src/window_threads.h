// Starting the windows that run on threads of their own; the main client
// calls these for UM_SHOWPICTURES and UM_SHOWTHUMBNAILS. False if the
// thread could not be created (the caller shows message 4106).
#pragma once

#include <velmora/win.h>

#include <functional>
#include <string>

#include "app_state.h"

namespace velmora::app {

// A picture window on `record` (first, last and notify already set).
bool StartPictureWindowThread(AppState& app, PictureRecord& record);
// The thumbnail window on app.thumbnail.
bool StartThumbnailWindowThread(AppState& app);

// The window class a record's window thread registers and its frame.
struct RecordWindowClass {
    const char* name;
    PFNWP procedure;
    ULONG windowWords;
    ULONG frameFlags;
    ULONG frameId;
};
// The body both window threads share, on `record`: anchor block, queue,
// class and frame; `attach` sets the client's window words before the
// frame is published and UM_INIT posted; then the message loop, and at the
// end `frame` and the window-thread bit cleared last.
void RunRecordWindow(PictureRecord& record, const RecordWindowClass& windowClass,
                     const std::string& title, const std::function<void(HWND client)>& attach);

}  // namespace velmora::app
