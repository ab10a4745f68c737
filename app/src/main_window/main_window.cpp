// The main window: its notebook of camera, Options and Version pages, start-up and the version
// check.
#include "main_window/main_window.h"

#include <velmora/dive.h>
#include <velmora/kernel.h>

#include "app_messages.h"
#include "main_window/notebook_pages.h"
#include "main_window/velmora_settings.h"
#include "main_window/wait_pointer.h"
#include "message_box.h"
#include "pictures/picture_order.h"
#include "pictures/record_rebuild.h"
#include "resources/resource_ids.h"
#include "thumbnails/thumbnail_window.h"
#include "window_threads.h"

namespace velmora::app {
namespace {

// velmora's pages, in notebook order.
struct VelmoraPage {
    // Resource id that WinLoadDlg loads, with the notebook as both parent and owner.
    ULONG dialog;
    PFNWP procedure;
    USHORT style;
    ULONG tabText;     // string id
    ULONG statusText;  // string id, 0 = none
    // A pointer to member, so that InsertPages can fill a different AppState field for each row:
    // the first row stores its dialog window in selectPage.
    HWND AppState::*window;
};
// Row order is page order, because InsertPages adds each page at the end. The first row is the
// page that InitMainWindow turns to.
const VelmoraPage kPages[] = {
    {kCameraSelectDialog, CameraSelectPageProc, BKA_MAJOR, kCameraSelectTab, kPageOneStatus,
     &AppState::selectPage},
    {kVersionDialog, VersionPageProc, BKA_MINOR, kVersionTab, kPageTwoStatus,
     &AppState::versionPage},
    {kOptionsDialog, OptionsPageProc, BKA_MAJOR, kOptionsTab, 0, &AppState::optionsPage},
};

// Stored frame sizes outside this range are not a window; the default
// placement is taken instead.
constexpr LONG kLargestSide = 32767;

// Null until CreateMainWindow has stored the pointer. Messages that arrive while the frame is
// still being created therefore get default handling in MainClientProc.
AppState* AppOf(HWND client) {
    return static_cast<AppState*>(WinQueryWindowPtr(client, QWL_USER));
}

// A failure shows a message and posts WM_QUIT. The quit is only queued, so InitMainWindow still
// goes on to build the notebook before the message loop ends.
void OpenDirectVideo(HWND client, AppState& app) {
    DIVE_CAPS caps{};
    FOURCC formats[100] = {};  // 400 bytes
    caps.ulStructLen = DIVE_CAPS_SIZE32;
    caps.ulFormatLength = sizeof formats;
    caps.pFormatData = formats;
    if (DiveQueryCaps(&caps, DIVE_BUFFER_SCREEN) != DIVE_SUCCESS) {
        ShowMessage(client, kMsgNoDive);
        WinPostMsg(client, WM_QUIT, 0, 0);
        return;
    }
    app.screenDepth = caps.ulDepth;
    HDIVE dive = 0;
    if (DiveOpen(&dive, FALSE, nullptr) != DIVE_SUCCESS) {
        ShowMessage(client, kMsgNoDive);
        WinPostMsg(client, WM_QUIT, 0, 0);
        return;
    }
    app.dive = dive;
}

// Uses the stored rectangle only if all four values can be read and lie in range; one missing key
// or a width of 0 is enough to centre the frame instead. Negative positions are accepted, so a
// window left partly off the desktop edge comes back there.
void PlaceFrame(const AppState& app) {
    LONG x = 0, y = 0, width = 0, height = 0;
    if (QueryLongSetting(app.settings, "MainWnd", "PosX", x) &&
        QueryLongSetting(app.settings, "MainWnd", "PosY", y) &&
        QueryLongSetting(app.settings, "MainWnd", "Width", width) &&
        QueryLongSetting(app.settings, "MainWnd", "Height", height) && width > 0 && height > 0 &&
        width <= kLargestSide && height <= kLargestSide && x >= -kLargestSide &&
        x <= kLargestSide && y >= -kLargestSide && y <= kLargestSide) {
        WinSetWindowPos(app.frame, 0, x, y, width, height, SWP_MOVE | SWP_SIZE);
        return;
    }
    LONG desktopWidth = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    LONG desktopHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    // On a 1024 by 768 desktop this gives x = (1024 - 420) / 2 = 302 and y = (768 - 440) / 2 =
    // 164.
    WinSetWindowPos(app.frame, 0, (desktopWidth - kDefaultWidth) / 2,
                    (desktopHeight - kDefaultHeight) / 2, kDefaultWidth, kDefaultHeight,
                    SWP_MOVE | SWP_SIZE);
}

// Loads each dialog, adds a notebook page and ties the two together by the page id that the
// insertion returns. The AppState goes along as creation parameter, which the page procedures keep
// in WM_INITDLG.
void InsertPages(AppState& app) {
    for (const VelmoraPage& page : kPages) {
        HWND window = WinLoadDlg(app.notebook, app.notebook, page.procedure, 0, page.dialog, &app);
        // Query and UM_PICTURECOUNT later reach the pages through these fields.
        app.*page.window = window;
        auto id = static_cast<ULONG>(
            WinSendMsg(app.notebook, BKM_INSERTPAGE, 0,
                       MPFROM2SHORT(page.style | BKA_AUTOPAGESIZE | BKA_STATUSTEXTON, BKA_LAST)));
        WinSendMsg(app.notebook, BKM_SETPAGEWINDOWHWND, MPFROMLONG(id), MPFROMHWND(window));
        // Posted rather than sent, so the page sets up its controls from a later message and not
        // in the middle of this loop.
        WinPostMsg(window, UM_INIT, 0, 0);
        if (page.tabText != 0) {
            std::string text = LoadAppString(page.tabText);
            // The notebook gets a pointer into a local string. That needs a send, which returns
            // only after the message is handled; with a post the text would be gone by then.
            WinSendMsg(app.notebook, BKM_SETTABTEXT, MPFROMLONG(id), MPFROMP(text.c_str()));
        }
        if (page.statusText != 0) {
            std::string text = LoadAppString(page.statusText);
            WinSendMsg(app.notebook, BKM_SETSTATUSLINETEXT, MPFROMLONG(id), MPFROMP(text.c_str()));
        }
    }
}

// Runs from the posted UM_INIT, when the AppState pointer and the settings are in place. The frame
// is placed before the client rectangle is read, so the notebook starts at the right size. Move
// and size messages are ignored while app.notebook is 0, so this first placement is not written
// back.
void InitMainWindow(HWND client, AppState& app) {
    OpenDirectVideo(client, app);
    PlaceFrame(app);
    RECTL rect;
    WinQueryWindowRect(client, &rect);
    app.notebook = WinCreateWindow(client, WC_NOTEBOOK, "", kNotebookStyle, 0, 0, rect.xRight,
                                   rect.yTop, client, HWND_TOP, kNotebookId, nullptr, nullptr);
    WinShowWindow(app.notebook, TRUE);
    InsertPages(app);
    WinPostMsg(app.notebook, BKM_SETDIMENSIONS, MPFROM2SHORT(150, 36), MPFROMSHORT(BKA_MAJORTAB));
    WinPostMsg(app.notebook, BKM_SETDIMENSIONS, MPFROM2SHORT(150, 36), MPFROMSHORT(BKA_MINORTAB));
    auto first = static_cast<ULONG>(
        WinSendMsg(app.notebook, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_FIRST, 0)));
    WinSendMsg(app.notebook, BKM_TURNTOPAGE, MPFROMLONG(first), 0);
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(app.selectPage, kStartButton));
    // Without its settings the camera list is empty: say why.
    if (app.settings == 0) ShowMessage(client, kMsgSettingsUnreadable, {app.settingsError});
}

// The notebook follows every change at once, but only one save is queued at a time. If ten moves
// arrive before UM_SAVEPLACEMENT is handled, one write follows, with the position the frame has by
// then.
void FitNotebookAndQueuePlacement(HWND client, AppState& app) {
    RECTL rect;
    WinQueryWindowRect(client, &rect);
    WinSetWindowPos(app.notebook, 0, 0, 0, rect.xRight, rect.yTop, SWP_SIZE);
    // Every write is a durable rewrite of velmora.ini; a drag sends many moves.
    if (app.flags & kAppPlacementPending) return;
    app.flags |= kAppPlacementPending;
    WinPostMsg(client, UM_SAVEPLACEMENT, 0, 0);
}

void SaveFramePlacement(AppState& app) {
    // Cleared so that the next move or resize can queue a save again.
    app.flags &= static_cast<USHORT>(~kAppPlacementPending);
    SWP swp;
    WinQueryWindowPos(app.frame, &swp);
    WriteLongSetting(app.settings, "MainWnd", "PosX", swp.x);
    WriteLongSetting(app.settings, "MainWnd", "PosY", swp.y);
    WriteLongSetting(app.settings, "MainWnd", "Width", swp.cx);
    WriteLongSetting(app.settings, "MainWnd", "Height", swp.cy);
}

// The kAppCameraBound flag lets the module's end call run once per bound camera; further calls
// return at once. A module without that export is skipped but still counts as unbound afterwards.
void TermCameraOnce(AppState& app) {
    if (!(app.flags & kAppCameraBound)) return;
    PFN term = nullptr;
    if (DosQueryProcAddr(app.module, 0, AM_EXPORT_TERM_CAMERA, &term) == 0 && term != nullptr) {
        // Lives only in this block, so the previous pointer is back as soon as the module returns.
        WaitPointer wait;
        reinterpret_cast<AmTermCameraFn>(term)(app.moduleContext);
    }
    // A second close can still be queued (the End button and the frame both post one).
    app.flags &= static_cast<USHORT>(~kAppCameraBound);
    app.moduleContext = nullptr;
}

// Without SWP_MOVE and SWP_SIZE the four zeros are ignored: the window keeps its place and size,
// and is only restored, shown, activated and put on top.
void RaiseFrame(HWND frame) {
    WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0,
                    SWP_RESTORE | SWP_ACTIVATE | SWP_SHOW | SWP_ZORDER);
}

// Handles the first picture of the range and leaves the rest to later messages. Nothing is posted
// here when a window is started or no record exists.
void ShowPictures(HWND client, AppState& app, MPARAM mp1) {
    // The cast restores the sign: 0xFFFF becomes -1, not 65535.
    SHORT first = static_cast<SHORT>(SHORT1FROMMP(mp1));
    SHORT last = static_cast<SHORT>(SHORT2FROMMP(mp1));
    // Senders keep first within the records; a stray number is ignored.
    switch (PlacePictureOrder(app, {client, app.moduleDialog, first, last, nullptr})) {
        case OrderPlaced::kNoRecord:
        case OrderPlaced::kWindowStarted:
            return;
        case OrderPlaced::kNoThread:
            ShowMessage(client, kMsgNoThread);
            return;
        case OrderPlaced::kWindowOpen:
            // An open window shows itself and the run goes on.
            if (HWND frame = app.pictures[first - 1]->frame) RaiseFrame(frame);
            // With the range 3 to 5 and picture 3 already open, its window is raised and the
            // module dialog is asked for 4 to 5. With 5 to 5 nothing is left, so the run is
            // reported as done.
            if (first < last) {
                WinPostMsg(app.moduleDialog, UM_SHOWPICTURES, MPFROM2SHORT(first + 1, last), 0);
            } else {
                WinPostMsg(app.moduleDialog, UM_RUNDONE, 0, 0);
            }
            return;
    }
}

void ShowThumbnails(HWND client, AppState& app, MPARAM mp1) {
    PictureRecord& record = app.thumbnail;
    // A running window keeps its range; only a new one takes this.
    if (HasWindowThread(record)) {
        // The frame is 0 while the thread has no window yet; the request then does nothing.
        if (HWND frame = record.frame) RaiseFrame(frame);
        return;
    }
    // The record is filled before the thread starts, because the new thread runs alongside this
    // one.
    record.notify = client;
    record.first = static_cast<SHORT>(SHORT1FROMMP(mp1));
    record.last = static_cast<SHORT>(SHORT2FROMMP(mp1));
    if (!StartThumbnailWindowThread(app)) ShowMessage(client, kMsgNoThread);
}

// The low word of mp1 selects the value and the high word can carry an argument. An unknown
// selector answers 0.
MRESULT Query(AppState& app, MPARAM mp1, MPARAM mp2) {
    switch (SHORT1FROMMP(mp1)) {
        case Q_BMPFORM:
            // The choice is held by the page's radio buttons, so the page itself has to answer.
            return WinSendMsg(app.optionsPage, UM_QUERY, mp1, mp2);
        case Q_MODULEDIALOG:
            return MRFROMLONG(app.moduleDialog);
        case Q_MODULEHANDLE:
            return MRFROMLONG(app.module);
        case Q_DIVE:
            return MRFROMLONG(app.dive);
        case Q_SCREENDEPTH:
            return MRFROMLONG(static_cast<USHORT>(app.screenDepth));
        case Q_RECORD: {
            SHORT picture = static_cast<SHORT>(SHORT2FROMMP(mp1));
            // Picture numbers count from 1. With 12 pictures, 12 gives pictures[11], while 0 and
            // 13 answer 0.
            if (picture < 1 || picture > app.pictureCount || app.pictures == nullptr) return 0;
            return MRFROMP(app.pictures[picture - 1]);
        }
        case Q_PROFILE:
            return MRFROMLONG(app.settings);
        case Q_CONTEXT:
            return MRFROMP(app.moduleContext);
        default:
            return 0;
    }
}

// Hands the current client and module dialog to open picture windows, from picture `first` to the
// end. A first of 5 starts at index 4; anything below 1 starts at index 0.
void Rebind(HWND client, AppState& app, MPARAM mp1) {
    SHORT first = static_cast<SHORT>(SHORT1FROMMP(mp1));
    for (SHORT index = first < 1 ? 0 : first - 1; index < app.pictureCount; ++index) {
        PictureRecord& record = *app.pictures[index];
        if (record.frame != 0) {
            WinSendMsg(record.client, UM_REBIND, MPFROMHWND(client), MPFROMHWND(app.moduleDialog));
        }
    }
}

MRESULT MainClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    AppState* app = AppOf(hwnd);
    if (app == nullptr) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
        case UM_INIT:
            InitMainWindow(hwnd, *app);
            return 0;
        case WM_MOVE:
        case WM_SIZE:
            if (app->notebook != 0) FitNotebookAndQueuePlacement(hwnd, *app);
            return 0;
        case UM_SAVEPLACEMENT:
            SaveFramePlacement(*app);
            return 0;
        case WM_CLOSE:
            // The records are released while the camera is still bound: Q_CONTEXT hands out
            // moduleContext, which TermCameraOnce passes to the module's end call and then clears.
            ReleaseThumbnailRecord(*app);
            ReleasePictureRecords(*app);
            TermCameraOnce(*app);
            // Ends the loop in RunVelmora, which destroys the frame before it closes the settings,
            // so the Options page can still store its choice in WM_DESTROY.
            WinPostMsg(hwnd, WM_QUIT, 0, 0);
            return 0;
        case UM_SHOWPICTURES:
            ShowPictures(hwnd, *app, mp1);
            return 0;
        case UM_SHOWTHUMBNAILS:
            ShowThumbnails(hwnd, *app, mp1);
            return 0;
        case UM_PICTURECOUNT:
            WinPostMsg(app->selectPage, UM_PICTURECOUNT, mp1, mp2);
            return 0;
        case UM_QUERY:
            return Query(*app, mp1, mp2);
        case UM_OPENPICTURE:
            // mp1 points to the sender's own order and the result is the reply, so this message
            // must be sent, not posted.
            return MRFROMLONG(static_cast<ULONG>(
                PlacePictureOrder(*app, *static_cast<const PictureOrder*>(PVOIDFROMMP(mp1)))));
        case UM_REBIND:
            Rebind(hwnd, *app, mp1);
            return 0;
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

// The AppState pointer must be stored before UM_INIT is handled, or MainClientProc would pass that
// message to the default procedure and no notebook would be built. Unreadable settings do not fail
// the start; InitMainWindow reports them.
bool CreateMainWindow(AppState& app) {
    if (!WinRegisterClass(app.hab, kMainClass, MainClientProc, CS_SIZEREDRAW | CS_MOVENOTIFY, 4)) {
        return false;
    }
    ULONG flags = kMainFrameFlags;
    app.frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, kMainClass, "Velmora",
                                   WS_VISIBLE | WS_CLIPCHILDREN, 0, kMainFrameId, &app.client);
    if (app.frame == 0) return false;
    app.settings = OpenVelmoraSettings(app.hab, &app.settingsError);
    WinSetWindowPtr(app.client, QWL_USER, &app);
    WinPostMsg(app.client, UM_INIT, 0, 0);
    return true;
}

}  // namespace velmora::app
