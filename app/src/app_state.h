// velmora's application record: allocated zeroed once at start, reached
// through window word 0 of the main client and the pages' creation parameter.
#pragma once

#include <velmora/os_types.h>

#include <atomic>
#include <string>
#include <vector>

#include "pictures/picture_record.h"

namespace velmora::app {

// Bit of AppState::flags: a camera is initialised, TermCamera is due at exit.
inline constexpr USHORT kAppCameraBound = 0x0001;
// Bit of AppState::flags: a UM_SAVEPLACEMENT is queued.
inline constexpr USHORT kAppPlacementPending = 0x0002;

struct AppState {
    HAB hab;
    HINI settings;              // 0 if velmora.ini could not be opened
    std::string settingsError;  // why, for the message once the window is up
    HMODULE module;
    HWND frame;
    HWND client;
    HWND notebook;
    HWND moduleDialog;
    ULONG dive;
    ULONG screenDepth;  // read as 16 bits
    void* moduleContext;
    // Picture number n at index n - 1, each record allocated on its own: a
    // record keeps its address while its window thread and worker run, and a
    // rebuild moves only the pointers.
    PictureRecord** pictures;
    PictureRecord thumbnail;
    // Thumbnail fetches still running, some for a window already closed.
    std::atomic<int> thumbnailFetches;
    SHORT pictureCount;
    USHORT flags;
    // velmora's own notebook pages, and the camera selection page's copy of
    // the "Library" key list (names one after another, each ended by a zero
    // byte, the list by an empty name; entry n of the camera list is name n).
    HWND selectPage;
    HWND versionPage;
    HWND optionsPage;
    std::vector<char> cameraKeys;
};

}  // namespace velmora::app
