/*
 * Runs the whole life of a record's window on the calling thread, from its anchor block and queue
 * to their release, and returns once the message loop has ended.
 */
#include "window_threads.h"

#include <velmora/access_module.h>
#include <velmora/win.h>

namespace velmora::app {

void RunRecordWindow(PictureRecord& record, const RecordWindowClass& windowClass,
                     const std::string& title, const std::function<void(HWND client)>& attach) {
    HAB hab = WinInitialize(0);
    record.hab = hab;
    HMQ queue = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, windowClass.name, windowClass.procedure, CS_SIZEREDRAW,
                     windowClass.windowWords);
    ULONG frameFlags = windowClass.frameFlags;
    HWND client = 0;
    HWND frame =
        WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &frameFlags, windowClass.name, title.c_str(),
                           WS_VISIBLE | WS_CLIPCHILDREN, 0, windowClass.frameId, &client);
    if (frame != 0) {
        record.client = client;
        attach(client);
        // Published last: whoever sees the frame sees the client and words too.
        record.frame.store(frame);
        WinPostMsg(client, UM_INIT, 0, 0);
        QMSG message;
        while (WinGetMsg(hab, &message, 0, 0, 0)) WinDispatchMsg(hab, &message);
        // The frame goes before the queue and anchor block it was created under.
        WinDestroyWindow(frame);
    }
    WinDestroyMsgQueue(queue);
    WinTerminate(hab);
    // Reached as well when the frame could not be made, so a failed start leaves the record with
    // no frame and no window-thread bit, like a closed window.
    record.frame.store(0);
    record.flags &= static_cast<USHORT>(~kRecordWindowThread);
}

}  // namespace velmora::app
