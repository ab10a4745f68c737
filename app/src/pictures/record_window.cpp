/*
 * Asks a record's window to close, then polls every 100 ms until its thread has ended or its frame
 * has been found gone ten times.
 */
#include "pictures/record_window.h"

#include <velmora/kernel.h>
#include <velmora/win.h>

namespace velmora::app {
namespace {

constexpr ULONG kClosePollMs = 100;
constexpr ULONG kGoneFrameGraceMs = 1000;

}  // namespace

void CloseRecordWindow(HAB hab, PictureRecord& record) {
    bool closeAsked = false;
    for (ULONG goneFor = 0; HasWindowThread(record) && goneFor < kGoneFrameGraceMs;) {
        HWND frame = record.frame.load();
        // While the frame is still 0 or the post fails, closeAsked stays false and the next round
        // tries again.
        if (frame != 0 && !closeAsked) closeAsked = WinPostMsg(frame, WM_CLOSE, 0, 0);
        QMSG message;
        WinPeekMsg(hab, &message, 0, 0, 0, PM_NOREMOVE);
        DosSleep(kClosePollMs);
        if (frame != 0 && !WinIsWindow(hab, frame)) goneFor += kClosePollMs;
    }
}

}  // namespace velmora::app
