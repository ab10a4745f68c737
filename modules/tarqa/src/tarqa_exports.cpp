// tarqa's four exports: the Tarq camera through the camera library, and
// picture files from disk, with or without a camera.
#include <velmora/access_module.h>
#include <velmora/win.h>

#include <cstring>

#include "tarqa_context.h"
#include "tarqa_file_pictures.h"
#include "tarqa_pages.h"
#include "velmora/module_host.h"
#include "velmora/notebook_page.h"
#include "velmora/page_text.h"

namespace velmora::tarqa {
namespace {

constexpr const char* kQuestionCaption = "Velmora for Halvex Tarq";

// One library serves every context in the process. It outlives TermCamera, so a later InitCamera
// finds it loaded.
SdkLibrary library;
// A reference, not a copy, so it shows the functions as soon as the first InitCamera has resolved
// them.
const SdkFunctions& sdk = library.functions;

struct PageEntry {
    ULONG dialog;
    PFNWP procedure;
    ULONG tabText;
    bool cameraModeOnly;
};
const PageEntry kPages[] = {
    {kCameraPageDialog, CameraPageProc, kCameraTabText, true},
    {kFilePageDialog, FilePageProc, kFileTabText, false},
};

// A page that was loaded but never inserted has a window and no id, and is only destroyed. Both
// fields are zeroed, so a second call does nothing.
void RemovePages(ModuleContext& c) {
    for (auto [window, id] :
         {std::pair{&c.cameraPage, &c.cameraPageId}, std::pair{&c.filePage, &c.filePageId}}) {
        if (*id != 0)
            WinSendMsg(c.notebook, BKM_DELETEPAGE, MPFROMLONG(*id), MPFROMSHORT(BKA_SINGLE));
        // The window goes too: its context is about to be freed.
        if (*window != 0) WinDestroyWindow(*window);
        *window = 0;
        *id = 0;
    }
}

// EndFailedInitCamera comes last because closing the camera and removing the pages still need the
// context.
ULONG Fail(ModuleContext* c, PPVOID context, USHORT code) {
    SdkCloseOpened(library, c->sdk);
    RemovePages(*c);
    return EndFailedInitCamera(c, context, code);
}

// Reads `kFileMode`, so the user's answer must be in `modeFlags` before this runs. On failure the
// pages made so far stay recorded in the context for RemovePages, which Fail calls.
bool InsertPages(ModuleContext& c) {
    const bool cameraMode = !(c.modeFlags & kFileMode);
    for (const PageEntry& entry : kPages) {
        if (entry.cameraModeOnly && !cameraMode) continue;
        HWND page = WinLoadDlg(c.notebook, c.notebook, entry.procedure, c.module, entry.dialog, &c);
        if (page == 0) return false;
        const bool camera = entry.dialog == kCameraPageDialog;
        (camera ? c.cameraPage : c.filePage) = page;
        const ULONG id =
            InsertNotebookPage(c.notebook, page, ModuleString(c.module, entry.tabText));
        if (id == 0) return false;
        (camera ? c.cameraPageId : c.filePageId) = id;
        // Posted, so the page handles it only after its window and id are recorded.
        WinPostMsg(page, UM_INIT, 0, 0);
    }
    return true;
}

}  // namespace

const SdkFunctions& Sdk() {
    return sdk;
}

}  // namespace velmora::tarqa

using namespace velmora;
using namespace velmora::tarqa;

VELMORA_EXPORT ULONG QueryVersion(PULONG moduleVersion, PULONG interfaceVersion,
                                  PULONG requiredHostVersion) {
    return AnswerVersion(moduleVersion, interfaceVersion, requiredHostVersion);
}

VELMORA_EXPORT ULONG InitCamera(HAB hab, HINI profile, HMODULE module, HWND notebook,
                                HWND mainClient, ULONG port, PULONG mainPage, PPVOID context) {
    auto* c = BeginInitCamera<ModuleContext>({hab, profile, module, notebook, mainClient}, mainPage,
                                             context);
    if (c == nullptr) return AM_ERR_MEMORY;
    // The question comes once the driver is open: a missing driver asks nothing.
    bool connected = false;
    // Runs inside SdkOpenCameraOnPort, before it returns, so capturing the locals by reference
    // holds. `connected` is read again below for the picture count.
    const auto ask = [&]() {
        const std::string question = ModuleString(module, kConnectedQuestion);
        connected = WinMessageBox(HWND_DESKTOP, notebook, question.c_str(), kQuestionCaption, 0,
                                  MB_YESNO | MB_QUERY) == MBID_YES;
        if (!connected) c->modeFlags |= kFileMode;
        // Without an attached camera the library is still opened, with the offline selector,
        // because file mode works through it as well.
        const ULONG selector = connected ? KX_SELECT_TARQ : KX_SELECT_TARQ_OFFLINE;
        return SdkCameraChoice{selector, connected};
    };
    if (const USHORT opened = SdkOpenCameraOnPort(library, true, c->sdk, port, ask);
        opened != AM_OK)
        return Fail(c, context, opened);
    // A count of 0 in file mode makes picture 1 the first chosen file.
    c->cameraCount = connected ? c->sdk.PictureCount() : 0;

    if (!InsertPages(*c)) return Fail(c, context, AM_ERR_MEMORY);
    *mainPage = c->filePage;
    // In file mode the camera page was never loaded and its handle is still 0, so the file page
    // comes up first.
    const HWND first = c->cameraPage != 0 ? c->cameraPage : c->filePage;
    WinSendMsg(notebook, BKM_TURNTOPAGE,
               MPFROMLONG(c->cameraPage != 0 ? c->cameraPageId : c->filePageId), 0);
    WinPostMsg(first, UM_SETFOCUS, 0, 0);
    return AM_OK;
}

// Picture numbers run through the camera's pictures first and then the chosen files. With a
// `cameraCount` of 12, picture 12 is the camera's last and picture 15 is file 3. In file mode all
// numbers are files.
VELMORA_EXPORT ULONG GetImage(PVOID context, ULONG picture, ULONG kind, PVOID buffer, ULONG size,
                              HWND progressWindow) {
    auto* c = static_cast<ModuleContext*>(context);
    // The failure code follows the kind asked for; size requests fail with the picture's code.
    const USHORT failed = kind == AM_KIND_THUMBNAIL ? AM_ERR_THUMBNAIL : AM_ERR_PICTURE;
    if (c == nullptr || buffer == nullptr || picture < 1) return failed;
    const auto n = static_cast<LONG>(picture);
    if (kind == AM_KIND_SIZE) {
        if (n <= c->cameraCount) return SdkFetchSize(sdk, c->sdk, picture, buffer, size);
        const ULONG answer = FileSizeAnswer(*c, n - c->cameraCount, AM_KIND_PICTURE, true);
        // A size of 0 means the file gave no answer, so it is reported as a failure and the buffer
        // stays untouched.
        if (answer == 0 || size < sizeof answer) return failed;
        std::memcpy(buffer, &answer, sizeof answer);
        return AM_OK;
    }
    if (n <= c->cameraCount) {
        return kind == AM_KIND_PICTURE
                   ? SdkFetchCameraPicture(sdk, c->sdk, picture, buffer, size, progressWindow)
                   : SdkFetchCameraThumbnail(sdk, c->sdk, picture, buffer, size);
    }
    // The file list can be replaced while the module runs, so the number is checked against its
    // present length.
    if (n - c->cameraCount > c->FileCount()) return failed;
    return GetFilePicture(*c, n - c->cameraCount, kind, buffer, size, progressWindow);
}

// A context handed out by a successful InitCamera implies a loaded library, so SdkClose is called
// directly. It takes no lock and the context is deleted here, so GetImage calls on it must have
// ended first.
VELMORA_EXPORT ULONG TermCamera(PVOID context) {
    auto* c = static_cast<ModuleContext*>(context);
    if (c == nullptr) return 0;
    SdkClose(sdk, c->sdk);
    // The page windows were given a pointer to the context, so they have to go before it is
    // deleted.
    RemovePages(*c);
    delete c;
    return 0;
}
