// velmora's application record: allocated zeroed once at start, reached
// through window word 0 of the main client and the pages' creation parameter.
#pragma once

#include <velmora/os_types.h>

#include "picture_record.h"

namespace velmora::app {

// Bit of AppState::flags: a camera is initialised, TermCamera is due at exit.
inline constexpr USHORT kAppCameraBound = 0x0001;

struct AppState {
    HAB hab;
    HINI settings;  // 0 if velmora.ini could not be opened
    HMODULE module;
    HWND frame;
    HWND client;
    HWND notebook;
    HWND moduleDialog;
    ULONG dive;
    ULONG screenDepth;  // read as 16 bits
    void* moduleContext;
    PictureRecord* pictures;  // picture number n at index n - 1
    PictureRecord thumbnail;
    SHORT pictureCount;
    USHORT flags;
};

}  // namespace velmora::app
