/*
 * Posts a close request to a record's frame, then polls every 100 ms until the record's frame
 * field is cleared or the window has been found gone ten times.
 */
#include "record_window.h"

#include <velmora/kernel.h>
#include <velmora/win.h>

namespace velmora::app {
namespace {

constexpr ULONG kClosePollMs = 100;
constexpr ULONG kGoneFrameGraceMs = 1000;

}  // namespace

void CloseRecordWindow(HAB hab, PictureRecord& record) {
    HWND frame = record.frame.load();
    if (frame == 0) return;
    WinPostMsg(frame, WM_CLOSE, 0, 0);
    for (ULONG goneFor = 0; record.frame.load() != 0 && goneFor < kGoneFrameGraceMs;) {
        QMSG message;
        // Peeking delivers messages sent from other threads; PM_NOREMOVE leaves posted ones
        // queued.
        WinPeekMsg(hab, &message, 0, 0, 0, PM_NOREMOVE);
        DosSleep(kClosePollMs);
        if (!WinIsWindow(hab, frame)) goneFor += kClosePollMs;
    }
}

}  // namespace velmora::app
