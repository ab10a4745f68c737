/*
 * Runs the main window, its notebook pages and a viewer window on a second thread. A start request
 * reaches the main client as UM_SHOWPICTURES, which spawns RunViewer; that thread has its own
 * message queue and starts a worker that posts progress to the viewer client. Once the picture is
 * made, UM_RUNDONE travels back through the main client to the camera page. The threads share
 * SampleApp, where the two viewer handles are atomic, and otherwise talk by posted messages. A
 * client's window pointer must be stored before its UM_INIT is posted, or the message falls to
 * default processing.
 */
#include "sample_app.h"

#include <cstdio>
#include <string>

#include "sample_ids.h"
#include "viewer_picture.h"

namespace velmora::sample {
namespace {

constexpr ULONG kMainFrameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER | FCF_MINBUTTON |
                                  FCF_TASKLIST | FCF_ICON | FCF_MENU | FCF_ACCELTABLE;
constexpr ULONG kViewerFrameFlags = 0x081B;

const char* const kCameras[] = {"Halvex Zolk", "Halvex Tarq", "ZELTA Wemb"};

SampleApp* AppOf(HWND hwnd) {
    return static_cast<SampleApp*>(WinQueryWindowPtr(hwnd, QWL_USER));
}

std::string LoadString(HAB hab, ULONG id) {
    char text[256];
    WinLoadString(hab, 0, id, sizeof text, text);
    return text;
}

void Warn(HWND owner, const std::string& text) {
    WinMessageBox(HWND_DESKTOP, owner, text.c_str(), "Velmora", 0, MB_OK | MB_WARNING);
}

// The viewer: a small progress window that grows when its picture is there.
struct Viewer {
    SampleApp* app = nullptr;
    HWND frame = 0;
    HWND popup = 0;
    USHORT progress = 0;
    USHORT number = 0;
    ViewerPicture picture;
    std::thread worker;
};

// Runs on the viewer's thread. Messages sent during window creation arrive before RunViewer has
// stored the Viewer, so they take the default path.
MRESULT ViewerProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    auto* viewer = static_cast<Viewer*>(WinQueryWindowPtr(hwnd, QWL_USER));
    if (viewer == nullptr) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
        case UM_INIT:
            // The worker captures the window handle by value and touches nothing in Viewer. The
            // steps 0, 25, 50, 75 and 100 arrive as messages on the window's own thread, so
            // progress and picture need no lock.
            viewer->worker = std::thread([hwnd] {
                for (USHORT percent = 0; percent <= 100; percent += 25) {
                    WinPostMsg(hwnd, UM_PROGRESS, MPFROMSHORT(percent), 0);
                }
                WinPostMsg(hwnd, UM_IMAGEREADY, 0, 0);
            });
            return 0;
        case UM_PROGRESS:
            viewer->progress = SHORT1FROMMP(mp1);
            WinInvalidateRect(hwnd, nullptr, FALSE);
            return 0;
        case WM_PAINT:
            if (viewer->picture.buffer != 0) return WinDefWindowProc(hwnd, msg, mp1, mp2);
            PaintViewerProgress(hwnd, viewer->progress, viewer->number);
            return 0;
        case WM_VRNENABLED:
            BlitViewerPicture(hwnd, viewer->picture);
            return 0;
        case WM_VRNDISABLED:
            // A null setup tells DIVE to stop blitting while the visible region is changing.
            DiveSetupBlitter(viewer->picture.dive, nullptr);
            return 0;
        case UM_IMAGEREADY: {
            // The client is to be 320 x 240, so the frame adds its border twice in each direction
            // and the title bar to the height: a border of 4 and a title bar of 20 give 328 x 268.
            LONG border = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
            LONG width = 320 + 2 * border;
            LONG height = 240 + 2 * border + WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
            WinSetWindowPos(viewer->frame, HWND_TOP, 40, 40, width, height,
                            SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE);
            viewer->popup = WinLoadMenu(hwnd, 0, kViewerPopup);
            WinSendMsg(viewer->popup, MM_SETITEMATTR, MPFROM2SHORT(kInformation, TRUE),
                       MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
            HAB hab = WinQueryAnchorBlock(hwnd);
            WinSetAccelTable(hab, WinLoadAccelTable(hab, 0, kViewerPopup), viewer->frame);
            MakeViewerPicture(viewer->picture);
            // Notification is turned on after the picture is made, and the first WM_VRNENABLED is
            // posted by hand so that drawing need not wait for the region to change.
            WinSetVisibleRegionNotify(hwnd, TRUE);
            WinPostMsg(hwnd, WM_VRNENABLED, MPFROMLONG(TRUE), 0);
            WinPostMsg(viewer->app->client, UM_RUNDONE, MPFROMSHORT(1), 0);
            return 0;
        }
        case WM_CONTEXTMENU: {
            // Each half is cast to SHORT to keep its sign: 0xFFFF has to become -1, not 65535.
            POINTL at{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
            WinMapWindowPoints(hwnd, HWND_DESKTOP, &at, 1);
            WinPopupMenu(
                HWND_DESKTOP, hwnd, viewer->popup, at.x, at.y, 0,
                PU_HCONSTRAIN | PU_VCONSTRAIN | PU_MOUSEBUTTON1 | PU_MOUSEBUTTON2 | PU_KEYBOARD);
            return 0;
        }
        case WM_COMMAND: {
            USHORT command = SHORT1FROMMP(mp1);
            if (command == kCloseViewer) WinPostMsg(hwnd, WM_CLOSE, 0, 0);
            if (command >= kDoubleSize && command <= kHalfSize) {
                // The client becomes 640 x 480, 320 x 240 or 160 x 120. The zeros for the position
                // are ignored because the call gives SWP_SIZE alone.
                LONG width = command == kDoubleSize ? 640 : command == kActualSize ? 320 : 160;
                LONG height = width * 3 / 4;
                LONG border = WinQuerySysValue(HWND_DESKTOP, SV_CXSIZEBORDER);
                WinSetWindowPos(viewer->frame, 0, 0, 0, width + 2 * border,
                                height + 2 * border + WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR),
                                SWP_SIZE);
            }
            return 0;
        }
        case WM_CLOSE:
            // Region notices stop before the picture is freed. The window outlives this message:
            // WM_QUIT, posted without a window, goes to this thread's queue and ends the loop in
            // RunViewer, which then destroys it.
            WinSetVisibleRegionNotify(hwnd, FALSE);
            FreeViewerPicture(viewer->picture);
            WinPostMsg(0, WM_QUIT, 0, 0);
            return 0;
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

// Body of the viewer thread. It needs an anchor block and a queue of its own, because messages go
// to the thread that created the window. The Viewer lives on this stack, so the function must not
// return while the window or the worker exists.
void RunViewer(SampleApp* app, SHORT picture) {
    HAB hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(hab, 0);
    WinRegisterClass(hab, "SAMPLE_VIEW", ViewerProc, CS_SIZEREDRAW, 4);
    Viewer viewer;
    viewer.app = app;
    viewer.number = static_cast<USHORT>(picture);
    ULONG flags = kViewerFrameFlags;
    HWND client = 0;
    std::string title = "No. " + std::to_string(picture);
    viewer.frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "SAMPLE_VIEW",
                                      title.c_str(), WS_VISIBLE | WS_CLIPCHILDREN, 0, 2, &client);
    WinSetWindowPtr(client, QWL_USER, &viewer);
    LONG width = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    LONG height = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    WinSetWindowPos(viewer.frame, HWND_TOP, (width - 300) / 2, (height - 100) / 2, 300, 100,
                    SWP_MOVE | SWP_SIZE | SWP_SHOW | SWP_ACTIVATE | SWP_ZORDER);
    // Published for the main thread: EndViewer posts WM_CLOSE to the client, and a non-zero frame
    // tells UM_SHOWPICTURES that a viewer is open.
    app->viewerClient = client;
    app->viewerFrame = viewer.frame;
    WinPostMsg(client, UM_INIT, 0, 0);
    QMSG message;
    while (WinGetMsg(hab, &message, 0, 0, 0)) WinDispatchMsg(hab, &message);
    // Cleared before the window is destroyed, so that the main thread no longer picks up a handle
    // that is about to go.
    app->viewerFrame = 0;
    app->viewerClient = 0;
    WinDestroyWindow(viewer.frame);
    // Not joinable if the window closed before UM_INIT was handled. A std::thread destroyed while
    // joinable would end the program.
    if (viewer.worker.joinable()) viewer.worker.join();
    WinDestroyMsgQueue(hmq);
    WinTerminate(hab);
}

// Start checks that a camera and a port are chosen, then stays disabled until UM_RUNDONE comes
// back.
MRESULT CameraPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG:
            WinSetWindowPtr(hwnd, QWL_USER, PVOIDFROMMP(mp2));
            return 0;
        case UM_INIT:
            // Appended in array order, so a list index is also an index into kCameras, which the
            // port warning relies on.
            for (const char* camera : kCameras) {
                WinSendDlgItemMsg(hwnd, kCameraList, LM_INSERTITEM, MPFROMSHORT(LIT_END),
                                  MPFROMP(camera));
            }
            return 0;
        case WM_COMMAND: {
            SampleApp* app = AppOf(hwnd);
            if (SHORT1FROMMP(mp1) == kEnd) {
                WinPostMsg(app->client, WM_CLOSE, 0, 0);
            } else if (SHORT1FROMMP(mp1) == kStart) {
                auto selected = static_cast<SHORT>(WinSendDlgItemMsg(
                    hwnd, kCameraList, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
                if (selected == LIT_NONE) {
                    Warn(hwnd, LoadString(app->hab, kChooseCamera));
                    return 0;
                }
                SHORT port = 0;
                // The loop ends at the first checked button: with COM3 set, i is 2 and port
                // becomes 3. A port of 0 is left to mean that none is checked.
                for (SHORT i = 0; i < 4 && port == 0; ++i) {
                    if (WinQueryButtonCheckstate(hwnd, kCom1 + i)) port = i + 1;
                }
                if (port == 0) {
                    Warn(hwnd, std::string(kCameras[selected]) + ": choose the serial port");
                    return 0;
                }
                WinEnableControl(hwnd, kStart, FALSE);
                // The port fills both halves; MainClientProc takes the low one, which ends up as
                // the number in the viewer's title.
                WinPostMsg(app->client, UM_SHOWPICTURES, MPFROM2SHORT(port, port), 0);
            }
            return 0;
        }
        case UM_RUNDONE:
            WinEnableControl(hwnd, kStart, TRUE);
            return 0;
        default:
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

MRESULT OptionsPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == UM_INIT) {
        WinCheckButton(hwnd, kSharedFormat, 1);
        return 0;
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

// The largest index a template allows: 10^k - 1 for k "%" characters.
LONG LargestIndex(const std::string& text) {
    // "vlm%%%%" multiplies up to 10000 and answers 9999, while a text without "%" answers 1.
    // Growth stops at 100000000, which keeps LONG from overflowing and caps the answer at
    // 99999999.
    LONG largest = 1;
    for (char c : text) largest = c == '%' && largest < 100000000 ? largest * 10 : largest;
    return largest == 1 ? 1 : largest - 1;
}

// The number of "%" in the template sets the upper limit of the index, and each of the two check
// boxes disables the other while it is checked.
MRESULT FileSettingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG:
            WinSendDlgItemMsg(hwnd, kTemplate, EM_SETTEXTLIMIT, MPFROMSHORT(8), 0);
            WinSetDlgItemText(hwnd, kTemplate, "vlm%%%%");
            WinSendDlgItemMsg(hwnd, kIndex, SPBM_SETCURRENTVALUE, MPFROMLONG(1), 0);
            return 0;
        case WM_CONTROL: {
            USHORT id = SHORT1FROMMP(mp1);
            if (id == kTemplate) {
                char text[16];
                WinQueryDlgItemText(hwnd, kTemplate, sizeof text, text);
                WinSendDlgItemMsg(hwnd, kIndex, SPBM_SETLIMITS, MPFROMLONG(LargestIndex(text)),
                                  MPFROMLONG(1));
            } else if (id == kOverwrite) {
                WinEnableControl(hwnd, kSkip, !WinQueryButtonCheckstate(hwnd, kOverwrite));
            } else if (id == kSkip) {
                WinEnableControl(hwnd, kOverwrite, !WinQueryButtonCheckstate(hwnd, kSkip));
            }
            return 0;
        }
        case WM_COMMAND:
            if (SHORT1FROMMP(mp1) == kOk &&
                WinQueryWindowTextLength(WinWindowFromID(hwnd, kTemplate)) == 0) {
                Warn(hwnd, "ファイル名を入力して下さい");
                return 0;
            }
            WinDismissDlg(hwnd, SHORT1FROMMP(mp1) == kOk ? DID_OK : DID_CANCEL);
            return 0;
        default:
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

// Adds the page at the end and attaches its dialog window by the id the insert returned. A status
// of 0 means no status text.
void InsertPage(SampleApp& app, HWND page, ULONG style, ULONG tab, ULONG status) {
    auto id = static_cast<ULONG>(
        WinSendMsg(app.notebook, BKM_INSERTPAGE, 0,
                   MPFROM2SHORT(style | BKA_AUTOPAGESIZE | BKA_STATUSTEXTON, BKA_LAST)));
    WinSendMsg(app.notebook, BKM_SETPAGEWINDOWHWND, MPFROMLONG(id), MPFROMHWND(page));
    WinPostMsg(page, UM_INIT, 0, 0);
    // A local string will do because WinSendMsg returns after the notebook has handled the
    // message; a posted one would arrive with the string gone.
    std::string tabText = LoadString(app.hab, tab);
    WinSendMsg(app.notebook, BKM_SETTABTEXT, MPFROMLONG(id), MPFROMP(tabText.c_str()));
    if (status != 0) {
        std::string statusText = LoadString(app.hab, status);
        WinSendMsg(app.notebook, BKM_SETSTATUSLINETEXT, MPFROMLONG(id),
                   MPFROMP(statusText.c_str()));
    }
}

// Handles the main client's UM_INIT. The frame gets its size first, so the client rectangle read
// afterwards is the one the notebook has to fill.
void InitMainWindow(HWND client, SampleApp& app) {
    LONG width = WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
    LONG height = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    WinSetWindowPos(app.frame, 0, (width - 420) / 2, (height - 440) / 2, 420, 440,
                    SWP_MOVE | SWP_SIZE);
    RECTL rect;
    WinQueryWindowRect(client, &rect);
    app.notebook = WinCreateWindow(client, WC_NOTEBOOK, "", 0x8811, 0, 0, rect.xRight, rect.yTop,
                                   client, HWND_TOP, kNotebookId, nullptr, nullptr);
    WinShowWindow(app.notebook, TRUE);
    app.cameraPage = WinLoadDlg(app.notebook, app.notebook, CameraPageProc, 0, kCameraPage, &app);
    InsertPage(app, app.cameraPage, BKA_MAJOR, kCameraTab, kPageOneStatus);
    app.optionsPage =
        WinLoadDlg(app.notebook, app.notebook, OptionsPageProc, 0, kOptionsPage, &app);
    InsertPage(app, app.optionsPage, BKA_MAJOR, kOptionsTab, 0);
    WinPostMsg(app.notebook, BKM_SETDIMENSIONS, MPFROM2SHORT(150, 36), MPFROMSHORT(BKA_MAJORTAB));
    ULONG first = static_cast<ULONG>(
        WinSendMsg(app.notebook, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_FIRST, 0)));
    WinSendMsg(app.notebook, BKM_TURNTOPAGE, MPFROMLONG(first), 0);
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(app.cameraPage, kStart));
}

MRESULT MainClientProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    SampleApp* app = AppOf(hwnd);
    if (app == nullptr) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
        case UM_INIT:
            InitMainWindow(hwnd, *app);
            return 0;
        case WM_SIZE:
            if (app->notebook) {
                WinSetWindowPos(app->notebook, 0, 0, 0, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2),
                                SWP_SIZE);
            }
            return 0;
        case WM_COMMAND:
            switch (SHORT1FROMMP(mp1)) {
                case kViewCommand:
                    WinPostMsg(hwnd, UM_SHOWPICTURES, MPFROM2SHORT(1, 1), 0);
                    break;
                case kSettingsCommand:
                    WinDlgBox(HWND_DESKTOP, hwnd, FileSettingProc, 0, kFileSetting, nullptr);
                    break;
                case kCloseCommand:
                    WinPostMsg(hwnd, WM_CLOSE, 0, 0);
                    break;
            }
            return 0;
        case UM_SHOWPICTURES:
            // One viewer at a time: an open one is restored and raised, and Start is released at
            // once because no new run will report back.
            if (HWND viewer = app->viewerFrame) {
                WinSetWindowPos(viewer, HWND_TOP, 0, 0, 0, 0, SWP_RESTORE | SWP_SHOW | SWP_ZORDER);
                WinPostMsg(app->cameraPage, UM_RUNDONE, 0, 0);
            } else {
                // viewerFrame is 0 here, but the last thread may still be joinable, and assigning
                // to a joinable std::thread calls std::terminate.
                EndViewer(*app);
                app->viewer = std::thread(RunViewer, app, static_cast<SHORT>(SHORT1FROMMP(mp1)));
            }
            return 0;
        case UM_RUNDONE:
            WinPostMsg(app->cameraPage, UM_RUNDONE, mp1, mp2);
            return 0;
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

bool CreateMainWindow(SampleApp& app) {
    if (!WinRegisterClass(app.hab, "VELMORA_SAMPLE", MainClientProc, CS_SIZEREDRAW | CS_MOVENOTIFY,
                          4)) {
        return false;
    }
    ULONG flags = kMainFrameFlags;
    app.frame = WinCreateStdWindow(HWND_DESKTOP, WS_VISIBLE, &flags, "VELMORA_SAMPLE", "Velmora",
                                   WS_VISIBLE | WS_CLIPCHILDREN, 0, kMainResources, &app.client);
    if (app.frame == 0) return false;
    WinSetWindowPtr(app.client, QWL_USER, &app);
    WinPostMsg(app.client, UM_INIT, 0, 0);
    return true;
}

// The calling thread is blocked in join until RunViewer returns, so the viewer thread has to post
// to the main window; a sent message would wait for this thread and hang both. A thread that has
// already finished is simply joined.
void EndViewer(SampleApp& app) {
    if (HWND viewer = app.viewerClient) WinPostMsg(viewer, WM_CLOSE, 0, 0);
    if (app.viewer.joinable()) app.viewer.join();
}

int RunSample() {
    SampleApp app;
    app.hab = WinInitialize(0);
    HMQ hmq = WinCreateMsgQueue(app.hab, 0);
    if (!CreateMainWindow(app)) {
        std::fprintf(stderr, "window-sample: the main window could not be created\n");
        return 1;
    }
    QMSG message;
    while (WinGetMsg(app.hab, &message, 0, 0, 0)) WinDispatchMsg(app.hab, &message);
    // The viewer goes first: its thread uses app and posts to app.client, and app.viewer must be
    // joined before app goes out of scope.
    EndViewer(app);
    WinDestroyWindow(app.frame);
    WinDestroyMsgQueue(hmq);
    WinTerminate(app.hab);
    return 0;
}

}  // namespace velmora::sample
