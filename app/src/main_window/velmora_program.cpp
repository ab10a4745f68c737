#include "main_window/velmora_program.h"

#include <malloc.h>
#include <velmora/profile.h>
#include <velmora/win.h>

#include <memory>
#include <new>

#include "main_window/main_window.h"

namespace velmora::app {

int RunVelmora() {
    // Picture-sized buffers straight from and back to the system: with the
    // C library's moving threshold they would stay in the heaps of the
    // window threads that freed them, about 4 MB a picture window.
    mallopt(M_MMAP_THRESHOLD, 128 * 1024);
    std::unique_ptr<AppState> app(new (std::nothrow) AppState{});
    if (app == nullptr) return kExitNoMemory;
    app->hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(app->hab, 0);
    int exitCode = 0;
    if (CreateMainWindow(*app)) {
        QMSG message;
        while (WinGetMsg(app->hab, &message, 0, 0, 0)) WinDispatchMsg(app->hab, &message);
        WinDestroyWindow(app->frame);
    } else {
        exitCode = 1;
    }
    PrfCloseProfile(app->settings);
    WinDestroyMsgQueue(hmq);
    WinTerminate(app->hab);
    return exitCode;
}

}  // namespace velmora::app
