// A picture window's context: what it asked the module and velmora about its
// picture. Allocated at the window's first UM_INIT and kept in the record
// after the window closes.
#pragma once

#include <velmora/dive.h>
#include <velmora/os_types.h>

namespace velmora::app {

struct PictureView {
    TID tid;  // the picture worker
    HINI settings;
    HMODULE module;
    HWND report;  // the module's main page, or the thumbnail client
    HWND popupMenu;
    HDIVE dive;
    ULONG interface;
    void* context;
    BYTE* bits;  // the pixel data inside the record's picture block
    FOURCC fourcc;
    USHORT screenDepth;
    USHORT width, height;
    USHORT bitCount;
    USHORT progress;
    // The worker of an earlier opening that may still be ending after a
    // cancel; the new worker waits for it before it touches the block.
    TID retiringWorker;
    // This opening showed the progress window (its place is kept for the
    // next one).
    bool showsProgress;
};

}  // namespace velmora::app
