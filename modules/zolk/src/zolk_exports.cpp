// zolk's four exports: the Zolk camera through the camera library.
#include <velmora/access_module.h>
#include <velmora/win.h>

#include "velmora/module_host.h"
#include "velmora/notebook_page.h"
#include "velmora/page_text.h"
#include "zolk_context.h"

namespace velmora::zolk {
namespace {

// Opens a camera for the host, puts one page for it into the notebook, and serves picture requests
// until the context is ended. InitCamera creates the ModuleContext and gives it to the page as its
// creation parameter; GetImage and TermCamera receive it back as an untyped pointer. The library
// object is shared by the whole module, while the opened camera belongs to the context.
SdkLibrary library;
// A reference, so functions resolved into the library later are seen through it.
const SdkFunctions& sdk = library.functions;

// Undoes a partly finished InitCamera while c is still valid. The page is 0 if the failure came
// before the dialog was loaded.
ULONG Fail(ModuleContext* c, PPVOID context, USHORT code) {
    SdkCloseOpened(library, c->sdk);
    if (c->page != 0) WinDestroyWindow(c->page);
    return EndFailedInitCamera(c, context, code);
}

}  // namespace

const SdkFunctions& Sdk() {
    return sdk;
}

}  // namespace velmora::zolk

using namespace velmora;
using namespace velmora::zolk;

VELMORA_EXPORT ULONG QueryVersion(PULONG moduleVersion, PULONG interfaceVersion,
                                  PULONG requiredHostVersion) {
    return AnswerVersion(moduleVersion, interfaceVersion, requiredHostVersion);
}

VELMORA_EXPORT ULONG InitCamera(HAB hab, HINI profile, HMODULE module, HWND notebook,
                                HWND mainClient, ULONG port, PULONG mainPage, PPVOID context) {
    auto* c = BeginInitCamera<ModuleContext>({hab, profile, module, notebook, mainClient}, mainPage,
                                             context);
    // Nothing has been opened yet, so this path does not go through Fail.
    if (c == nullptr) return AM_ERR_MEMORY;
    if (const USHORT opened = SdkOpenCameraOnPort(library, false, c->sdk, port,
                                                  [] {
                                                      return SdkCameraChoice{KX_SELECT_ZOLK, true};
                                                  });
        opened != AM_OK)
        return Fail(c, context, opened);
    // Taken once, before the page exists: the page's text, its query answers and the range check
    // in GetImage all use this stored count.
    c->cameraCount = c->sdk.PictureCount();

    c->page = WinLoadDlg(notebook, notebook, PageProc, module, kPageDialog, c);
    if (c->page == 0) return Fail(c, context, AM_ERR_MEMORY);
    const ULONG pageId = InsertNotebookPage(notebook, c->page, ModuleString(module, kTabText));
    if (pageId == 0) return Fail(c, context, AM_ERR_MEMORY);
    // Posted, not sent, so the page starts up when the queue is next served; the focus message
    // posted below comes after it.
    WinPostMsg(c->page, UM_INIT, 0, 0);
    *mainPage = c->page;
    WinSendMsg(notebook, BKM_TURNTOPAGE, MPFROMLONG(pageId), 0);
    WinPostMsg(c->page, UM_SETFOCUS, 0, 0);
    return AM_OK;
}

VELMORA_EXPORT ULONG GetImage(PVOID context, ULONG picture, ULONG kind, PVOID buffer, ULONG size,
                              HWND progressWindow) {
    auto* c = static_cast<ModuleContext*>(context);
    const bool full = kind == AM_KIND_PICTURE;
    // Picture numbers start at 1: with a count of 4, numbers 0 and 5 are refused. A size request
    // that is refused gets the picture error, as only the thumbnail kind has its own.
    if (c == nullptr || buffer == nullptr || picture < 1 ||
        static_cast<LONG>(picture) > c->cameraCount)
        return kind == AM_KIND_THUMBNAIL ? AM_ERR_THUMBNAIL : AM_ERR_PICTURE;
    if (kind == AM_KIND_SIZE) return SdkFetchSize(sdk, c->sdk, picture, buffer, size);
    return full ? SdkFetchCameraPicture(sdk, c->sdk, picture, buffer, size, progressWindow)
                : SdkFetchCameraThumbnail(sdk, c->sdk, picture, buffer, size);
}

VELMORA_EXPORT ULONG TermCamera(PVOID context) {
    auto* c = static_cast<ModuleContext*>(context);
    if (c == nullptr) return 0;
    // Closing needs the camera state held in the context, so it comes before the delete.
    SdkClose(sdk, c->sdk);
    // The page stays in the notebook while velmora ends, but lets go of the
    // context it is about to lose.
    if (c->page != 0) WinSetWindowPtr(c->page, QWL_USER, nullptr);
    delete c;
    return 0;
}
