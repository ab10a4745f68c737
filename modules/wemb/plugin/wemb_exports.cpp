// wemb's four exports: the Wemb camera through its own protocol and decoder.
#include <velmora/access_module.h>
#include <velmora/win.h>

#include <cstring>

#include "velmora/module_host.h"
#include "velmora/notebook_page.h"
#include "velmora/page_text.h"
#include "velmora/wemb_camera.h"
#include "velmora/wemb_format.h"
#include "velmora/wemb_get_image.h"
#include "wemb_module.h"

using namespace velmora;
using namespace velmora::wemb;

namespace {

constexpr ULONG kFirstFocus = 263;

// The quit command and the return to 9600 bit/s need the open port, so they precede the reset. A
// null port, never opened or already closed, is left alone.
void CloseCamera(ModuleContext& c) {
    if (c.port == nullptr) return;
    WembCloseCamera(*c.port);
    c.port.reset();
}

// With the exchanges held: the camera opened anew on its port when the last
// transfer failed on the line. False while it is still away.
bool ReadyForTransfer(ModuleContext& c) {
    if (!c.reopenDue) return true;
    CloseCamera(c);
    WembResult result = WembResult::kOk;
    c.port = WembConnect(c.portName, &result);
    c.reopenDue = c.port == nullptr;
    return !c.reopenDue;
}

ULONG Fail(ModuleContext* c, PPVOID context, USHORT code) {
    CloseCamera(*c);
    if (c->page != 0) WinDestroyWindow(c->page);
    return EndFailedInitCamera(c, context, code);
}

}  // namespace

VELMORA_EXPORT ULONG QueryVersion(PULONG moduleVersion, PULONG interfaceVersion,
                                  PULONG requiredHostVersion) {
    return AnswerVersion(moduleVersion, interfaceVersion, requiredHostVersion);
}

VELMORA_EXPORT ULONG InitCamera(HAB hab, HINI profile, HMODULE module, HWND notebook,
                                HWND mainClient, ULONG port, PULONG mainPage, PPVOID context) {
    auto* c = BeginInitCamera<ModuleContext>({hab, profile, module, notebook, mainClient}, mainPage,
                                             context);
    if (c == nullptr) return AM_ERR_MEMORY;
    WembResult result = WembResult::kOk;
    c->portName = WembPortName(static_cast<int>(port));
    c->port = WembConnect(c->portName, &result);
    if (c->port == nullptr) return Fail(c, context, AM_ERR_OPEN);
    c->count = static_cast<SHORT>(WembReadPictureCount(*c->port));

    c->page = WinLoadDlg(notebook, notebook, PageProc, module, kPageDialog, c);
    if (c->page == 0) return Fail(c, context, AM_ERR_MEMORY);
    c->pageId = InsertNotebookPage(notebook, c->page, ModuleString(module, kTabText));
    if (c->pageId == 0) return Fail(c, context, AM_ERR_MEMORY);
    *mainPage = c->page;
    WinSendMsg(notebook, BKM_TURNTOPAGE, MPFROMLONG(c->pageId), 0);
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(c->page, kFirstFocus));
    WinPostMsg(c->page, UM_INIT, 0, 0);
    return AM_OK;
}

VELMORA_EXPORT ULONG GetImage(PVOID context, ULONG picture, ULONG kind, PVOID buffer, ULONG size,
                              HWND progressWindow) {
    auto* c = static_cast<ModuleContext*>(context);
    const ULONG failed = kind == kWembKindPicture ? kWembPictureFailed : kWembThumbnailFailed;
    if (c == nullptr) return failed;
    if (kind == AM_KIND_SIZE) {
        // Every Wemb picture has the one size; no exchange needed.
        const ULONG answer = (ULONG{kWembPictureHeight} << 16) | ULONG{kWembPictureWidth};
        if (buffer == nullptr || size < sizeof answer) return kWembPictureFailed;
        std::memcpy(buffer, &answer, sizeof answer);
        return AM_OK;
    }
    const TransferCancels::Transfer transfer(c->transfers, picture);
    const WembProgress progress = [progressWindow, &transfer](int percent) {
        if (progressWindow != 0) WinPostMsg(progressWindow, UM_PROGRESS, MPFROMLONG(percent), 0);
        return !transfer.Cancelled();
    };
    std::unique_lock lock(c->exchanges, std::defer_lock);
    if (!LockUnlessCancelled(lock, transfer) || !ReadyForTransfer(*c)) return failed;
    const ULONG result = WembGetImage(c->port.get(), picture, kind, buffer, size, progress);
    // A failure that no cancel explains is taken for the line's.
    if ((result & 0xFFFF) != AM_OK && !transfer.Cancelled()) c->reopenDue = true;
    return result;
}

VELMORA_EXPORT ULONG TermCamera(PVOID context) {
    auto* c = static_cast<ModuleContext*>(context);
    if (c == nullptr) return 0;
    {
        // The inner scope releases the mutex before the context that contains it is deleted.
        // Taking it first lets a running fetch finish before its port is closed.
        const std::lock_guard lock(c->exchanges);
        CloseCamera(*c);
    }
    // The page stays in the notebook while velmora ends, but lets go of the
    // context it is about to lose.
    if (c->page != 0) WinSetWindowPtr(c->page, QWL_USER, nullptr);
    delete c;
    return 0;
}
