// The camera selection page: the camera list from velmora.ini, the serial
// port, and Start, which binds the camera's access module.
#include <velmora/kernel.h>
#include <velmora/profile.h>
#include <velmora/profile_text_value.h>
#include <velmora/velmora_ini.h>

#include <algorithm>
#include <new>
#include <string>
#include <vector>

#include "app_messages.h"
#include "main_window/notebook_pages.h"
#include "main_window/velmora_settings.h"
#include "main_window/wait_pointer.h"
#include "message_box.h"
#include "pictures/record_rebuild.h"
#include "resources/resource_ids.h"

namespace velmora::app {
namespace {

// Messages to the page drive a camera's life: UM_INIT fills the list from velmora.ini, the Start
// button loads and initialises the module, UM_PICTURECOUNT rebuilds the picture records and
// WM_DESTROY releases them. An entry's position in the list is also its position in cameraKeys, so
// a selection leads through KeyAt to the camera name, and that name is the key of the module name
// in velmora.ini. What Start obtains goes into AppState, where the other windows find it;
// kAppCameraBound is set last.
constexpr ULONG kNameBuffer = 260;

// The n-th name of a key list, or "" past its end.
std::string KeyAt(const std::vector<char>& keys, LONG index) {
    size_t at = 0;
    for (LONG n = 0; at < keys.size() && keys[at] != '\0'; ++n) {
        // With the keys AB, 0, CD, 0, 0 and index 1, the first pass ends at 2 and moves on to 3,
        // and the second returns the two characters from 3. Index 2 meets the closing zero at 6
        // and gives an empty string. If a last name had no zero, at would pass the end and the
        // loop's size check would stop it.
        size_t end =
            std::find(keys.begin() + static_cast<ptrdiff_t>(at), keys.end(), '\0') - keys.begin();
        if (n == index) return std::string(keys.data() + at, end - at);
        at = end + 1;
    }
    return std::string();
}

std::string ComboText(HWND page, LONG index) {
    // Zeroed first, so a query that writes nothing yields an empty string.
    char text[kNameBuffer] = {};
    WinSendDlgItemMsg(page, kCameraList, LM_QUERYITEMTEXT, MPFROM2SHORT(index, sizeof text),
                      MPFROMP(text));
    return text;
}

void InitPage(HWND page, AppState& app) {
    ULONG size = 0;
    PrfQueryProfileSize(app.settings, kCameraListSection, nullptr, &size);
    try {
        // An absent section leaves size at 0; the single zero byte then reads as an empty list.
        app.cameraKeys.assign(std::max<ULONG>(size, 1), '\0');
    } catch (const std::bad_alloc&) {
        ShowMessage(page, kMsgNoMemory);
        return;
    }
    // The null key asks for the names of all keys in the section instead of one value.
    PrfQueryProfileString(app.settings, kCameraListSection, nullptr, "", app.cameraKeys.data(),
                          static_cast<ULONG>(app.cameraKeys.size()));
    for (LONG n = 0;; ++n) {
        std::string name = KeyAt(app.cameraKeys, n);
        if (name.empty()) break;
        // Appending at the end keeps the order of cameraKeys, which Start relies on when it uses
        // the selected index with KeyAt.
        WinSendDlgItemMsg(page, kCameraList, LM_INSERTITEM, MPFROMSHORT(LIT_END),
                          MPFROMP(name.c_str()));
    }

    std::string last = QueryProfileText(app.settings, "Last", "Library", kNameBuffer - 1);
    auto count = static_cast<LONG>(WinSendDlgItemMsg(page, kCameraList, LM_QUERYITEMCOUNT, 0, 0));
    for (LONG n = 0; n < count; ++n) {
        if (ComboText(page, n) == last) {
            WinSendDlgItemMsg(page, kCameraList, LM_SELECTITEM, MPFROMSHORT(n), MPFROMSHORT(TRUE));
            break;
        }
    }
    LONG port = 0;
    // A stored port outside 1 to 4 would address some other control, so it is ignored and no
    // button is checked here.
    if (QueryLongSetting(app.settings, "Last", "Port", port) && port >= 1 && port <= 4) {
        WinCheckButton(page, kPortButtonBase + port, 1);
    }
}

LONG CheckedPort(HWND page) {
    // Relies on the four port buttons having consecutive ids, with COM1 at kPortButtonBase + 1.
    // The result 0 means that none is checked.
    for (ULONG id = kCom1Button; id <= kCom4Button; ++id) {
        if (WinQueryButtonCheckstate(page, id)) return static_cast<LONG>(id - kPortButtonBase);
    }
    return 0;
}

void ReportInitFailure(HWND page, USHORT result, const std::string& camera) {
    switch (result) {
        case AM_ERR_OPEN:
            ShowMessage(page, kMsgCameraNotOpened, {camera});
            break;
        case AM_ERR_LIBRARY_LOAD:
        case AM_ERR_LIBRARY_ENTRY:
            ShowMessage(page, kMsgCameraLibraryMissing, {camera});
            break;
        case AM_ERR_MEMORY:
            ShowMessage(page, kMsgNoMemory);
            break;
        default:
            ShowMessage(page, kMsgInitFailed, {camera});
            break;
    }
}

void MakePictureRecords(HWND page, AppState& app) {
    auto answer =
        static_cast<ULONG>(WinSendMsg(app.moduleDialog, UM_QUERY, MPFROM2SHORT(Q_COUNT, 0), 0));
    // A count beyond the records' 16-bit numbering is cut to what fits.
    auto count = static_cast<SHORT>(std::min<ULONG>(answer, 0x7FFF));
    if (count == 0) return;
    app.pictures = NewPictureRecords(count);
    if (app.pictures == nullptr) {
        ShowMessage(page, kMsgNoMemory);
        return;
    }
    // Set only once the records exist, so after a failed allocation the count does not promise
    // entries that pictures lacks.
    app.pictureCount = count;
}

void Start(HWND page, AppState& app) {
    auto selected = static_cast<SHORT>(
        WinSendDlgItemMsg(page, kCameraList, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
    if (selected == LIT_NONE) {
        ShowMessage(page, kMsgChooseCamera);
        return;
    }
    // Written before the port is checked, so the camera is remembered even when Start stops for
    // want of a port. InitPage compares this text with the list entries to select it again.
    PrfWriteProfileString(app.settings, "Last", "Library", ComboText(page, selected).c_str());
    std::string camera = KeyAt(app.cameraKeys, selected);
    LONG port = CheckedPort(page);
    if (port == 0) {
        ShowMessage(page, kMsgChoosePort, {camera});
        return;
    }
    WriteLongSetting(app.settings, "Last", "Port", port);

    // The loader takes bare names only: a name from velmora.ini with a path,
    // ".." or other characters is refused like a missing module.
    std::string module =
        QueryProfileText(app.settings, kCameraListSection, camera.c_str(), kNameBuffer - 1);
    char failName[kNameBuffer] = {};
    HMODULE handle = 0;
    if (DosLoadModule(failName, sizeof failName, module.c_str(), &handle) != 0) {
        ShowMessage(page, kMsgLibraryNotLoaded, {module});
        return;
    }
    app.module = handle;
    // The message carries addresses of local strings. It must be sent, not posted, so that the
    // version page has finished with them before Start returns.
    if (WinSendMsg(app.versionPage, UM_CHECKVERSION, MPFROMP(camera.c_str()),
                   MPFROMP(module.c_str())) != 0) {
        // A refused module is unloaded and its handle cleared, so that no later code frees it a
        // second time, and the user can choose again.
        DosFreeModule(handle);
        app.module = 0;
        return;
    }
    PFN init = nullptr;
    if (DosQueryProcAddr(handle, 0, AM_EXPORT_INIT_CAMERA, &init) != 0 || init == nullptr) {
        ShowMessage(page, kMsgLibraryDamaged, {module});
        return;
    }
    ULONG mainPage = 0;
    ULONG result = 0;
    {
        // The inner block ends the life of wait before ReportInitFailure can put up a message box.
        WaitPointer wait;
        result = reinterpret_cast<AmInitCameraFn>(init)(app.hab, app.settings, handle, app.notebook,
                                                        app.client, static_cast<ULONG>(port),
                                                        &mainPage, &app.moduleContext);
    }
    // Only the low 16 bits are the result code: 0x00020005 would be read as 5.
    auto code = static_cast<USHORT>(result & 0xFFFF);
    if (code != AM_OK) {
        ReportInitFailure(page, code, camera);
        return;
    }
    // Has to come before MakePictureRecords, which sends its count query to this dialog.
    app.moduleDialog = mainPage;
    MakePictureRecords(page, app);
    // Disabled only after success. After a failed initialisation the button stays usable for
    // another try.
    WinEnableControl(page, kStartButton, FALSE);
    app.flags |= kAppCameraBound;
}

}  // namespace

MRESULT CameraSelectPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    // Null until WM_INITDLG has stored the creation parameter, hence the null checks in the cases
    // below.
    AppState* app = PageAppState(hwnd);
    switch (msg) {
        case WM_INITDLG:
            KeepPageAppState(hwnd, mp2);
            return 0;
        case UM_INIT:
            if (app != nullptr) InitPage(hwnd, *app);
            return 0;
        case WM_COMMAND:
            if (app == nullptr) return 0;
            if (SHORT1FROMMP(mp1) == kStartButton) Start(hwnd, *app);
            // Posted, so the main client handles the close after this command has returned, not in
            // the middle of it.
            if (SHORT1FROMMP(mp1) == kEndButton) WinPostMsg(app->client, WM_CLOSE, 0, 0);
            return 0;
        case UM_PICTURECOUNT:
            if (app != nullptr && !RebuildPictureRecords(*app, mp1, mp2)) {
                ShowMessage(hwnd, kMsgNoMemory);
            }
            return 0;
        case WM_DESTROY:
            if (app != nullptr) {
                ReleasePictureRecords(*app);
                app->cameraKeys.clear();
            }
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
        default:
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace velmora::app
