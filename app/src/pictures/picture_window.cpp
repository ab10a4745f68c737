// Pictures: their records, the worker that fetches each one, its window and display.
#include <velmora/access_module.h>
#include <velmora/kernel.h>
#include <velmora/win.h>

#include <cstring>
#include <new>
#include <string>

#include "app_messages.h"
#include "main_window/velmora_settings.h"
#include "message_box.h"
#include "pictures/picture_commands.h"
#include "pictures/picture_display.h"
#include "pictures/picture_geometry.h"
#include "pictures/picture_order.h"
#include "pictures/picture_view.h"
#include "pictures/picture_worker.h"
#include "resources/resource_ids.h"
#include "window_threads.h"

namespace velmora::app {
namespace {

constexpr char kPictureWindowClass[] = "KX_NORMALPICT";
constexpr ULONG kWindowThreadStack = 32768;
constexpr ULONG kWorkerStack = 8192;
constexpr ULONG kPictureFrameFlags = 0x081B;
constexpr ULONG kPictureFrameId = 2;
constexpr LONG kProgressWidth = 300;
constexpr LONG kProgressHeight = 100;
constexpr ULONG kPopupOptions = 0x2C6;
constexpr char kPositionSection[] = "NormalPict";

PictureRecord* RecordOf(HWND client) {
    return static_cast<PictureRecord*>(WinQueryWindowPtr(client, QWL_USER));
}

ULONG Ask(HWND window, USHORT code, USHORT argument = 0, MPARAM mp2 = 0) {
    return static_cast<ULONG>(WinSendMsg(window, UM_QUERY, MPFROM2SHORT(code, argument), mp2));
}

LONG DesktopWidth() {
    return WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN);
}
LONG DesktopHeight() {
    return WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
}

// The small window of the transfer, where it was last time or centred.
void PlaceProgressWindow(HWND frame, HWND client, const PictureView& view) {
    LONG x = (DesktopWidth() - kProgressWidth) / 2;
    LONG y = (DesktopHeight() - kProgressHeight) / 2;
    LONG storedX = 0, storedY = 0;
    if (QueryLongSetting(view.settings, kPositionSection, "PosX", storedX)) {
        x = storedX;
        if (QueryLongSetting(view.settings, kPositionSection, "PosY", storedY)) y = storedY;
    }
    WinSetWindowPos(frame, HWND_TOP, x, y, kProgressWidth, kProgressHeight,
                    SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE);
    WinInvalidateRect(client, nullptr, FALSE);
}

// A fresh view for this opening; the worker of the last one may still be
// ending after a cancel, and the new worker waits for it.
PictureView* PrepareView(PictureRecord& record) {
    auto* view = static_cast<PictureView*>(record.view);
    TID previous = 0;
    if (view == nullptr) {
        view = new (std::nothrow) PictureView{};
        if (view == nullptr) return nullptr;
        record.view = view;
    } else {
        previous = view->tid;
        *view = PictureView{};
    }
    TID probe = previous;
    if (previous != 0 && DosWaitThread(&probe, DCWW_NOWAIT) == ERROR_THREAD_NOT_TERMINATED) {
        view->retiringWorker = previous;
    }
    return view;
}

void InitPictureWindow(HWND client, PictureRecord& record) {
    HWND frame = record.frame.load();
    PictureView* view = PrepareView(record);
    if (view == nullptr) {
        ShowMessage(frame, kMsgNoMemory);
        WinPostMsg(client, WM_QUIT, 0, 0);
        return;
    }
    view->module = Ask(record.notify, Q_MODULEHANDLE);
    view->report = Ask(record.notify, Q_MODULEDIALOG);
    view->settings = Ask(record.notify, Q_PROFILE);
    view->showsProgress = (record.flags & kRecordDataComplete) == 0;
    if (view->showsProgress) PlaceProgressWindow(frame, client, *view);

    MPARAM picture = MPFROM2SHORT(record.first, AM_KIND_PICTURE);
    ULONG size = Ask(view->report, Q_SIZE, 0, picture);
    view->width = SHORT1FROMMP(size);
    view->height = SHORT2FROMMP(size);
    view->bitCount = SHORT1FROMMP(Ask(view->report, Q_BITCOUNT, 0, picture));
    view->fourcc = Ask(view->report, Q_FOURCC, 0, picture);
    view->dive = Ask(record.notify, Q_DIVE);
    view->screenDepth = static_cast<USHORT>(Ask(record.notify, Q_SCREENDEPTH));
    view->interface = Ask(view->report, Q_INTERFACE);
    view->context =
        reinterpret_cast<void*>(WinSendMsg(record.notify, UM_QUERY, MPFROM2SHORT(Q_CONTEXT, 0), 0));
    if (Ask(view->report, Q_HASINFO, 0, MPFROMSHORT(record.first)) == 0) {
        record.flags |= kRecordNoInformation;
    }
    if (DosCreateThread(&view->tid, RunPictureWorker, reinterpret_cast<uintptr_t>(&record),
                        CREATE_READY, kWorkerStack) != NO_ERROR) {
        view->tid = 0;
        ShowMessage(frame, kMsgNoThread);
        // Without a worker the run cannot go on: let the module's page go.
        WinPostMsg(view->report, UM_RUNDONE, 0, 0);
        WinPostMsg(client, WM_CLOSE, 0, 0);
    }
}

// The picture of a save run: written under the prepared name, then the run
// goes on with the next picture. A failed write ends the run; the pictures
// saved before it stay as they are.
void SaveForRun(HWND client, PictureRecord& record, PictureView& view) {
    // The run's owner set the record's notify window; a window opened
    // earlier by someone else would otherwise report to that one.
    view.report = Ask(record.notify, Q_MODULEDIALOG);
    WinPostMsg(client, WM_CLOSE, 0, 0);
    if (!WritePicture(record, record.saveName)) {
        ShowMessage(record.frame.load(), kMsgSaveFailed, {record.saveName});
        WinPostMsg(view.report, UM_RUNDONE, 0, 0);
        return;
    }
    if (record.first < record.last) {
        WinPostMsg(view.report, UM_SAVENEXT, MPFROM2SHORT(record.first + 1, record.last),
                   MPFROMSHORT(record.first));
    } else {
        WinPostMsg(view.report, UM_RUNDONE, MPFROMSHORT(record.first), 0);
    }
}

void ShowPicture(HWND client, PictureRecord& record, PictureView& view) {
    HWND frame = record.frame.load();
    if (view.showsProgress) {
        SWP swp;
        WinQueryWindowPos(frame, &swp);
        WriteLongSetting(view.settings, kPositionSection, "PosX", swp.x);
        WriteLongSetting(view.settings, kPositionSection, "PosY", swp.y);
        view.showsProgress = false;
    }
    FrameBox box = FirstPictureFrame(view.width, view.height, DesktopWidth(), DesktopHeight(),
                                     PictureFrameDecor());
    WinSetWindowPos(frame, HWND_TOP, box.x, box.y, box.cx, box.cy,
                    SWP_MOVE | SWP_SIZE | SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE);
    WinSetVisibleRegionNotify(client, TRUE);
    WinPostMsg(client, WM_VRNENABLED, MPFROMLONG(TRUE), 0);

    if (view.popupMenu == 0) {
        view.popupMenu = WinLoadMenu(client, 0, kPicturePopupMenu);
        if (record.flags & kRecordNoInformation) {
            WinSendMsg(view.popupMenu, MM_SETITEMATTR, MPFROM2SHORT(kPictureInformation, TRUE),
                       MPFROM2SHORT(MIA_DISABLED, MIA_DISABLED));
        }
        HAB hab = WinQueryAnchorBlock(client);
        WinSetAccelTable(hab, WinLoadAccelTable(hab, 0, kPicturePopupMenu), frame);
    }
    char fileName[CCHMAXPATH] = {};
    if (WinSendMsg(view.report, UM_QUERY, MPFROM2SHORT(Q_FILENAME, record.first),
                   MPFROMP(fileName)) != 0) {
        WinSetWindowText(frame, fileName);
    }

    if (record.first < record.last) {
        WinPostMsg(view.report, UM_SHOWPICTURES, MPFROM2SHORT(record.first + 1, record.last), 0);
    } else {
        WinPostMsg(view.report, UM_RUNDONE, 0, 0);
    }
}

void ClosePictureWindow(HWND client, PictureRecord& record, PictureView* view) {
    if (record.flags & kRecordGetImageRunning) {
        // The bits go first: the worker, back from the cancelled transfer,
        // must see that the window closed and report no failure.
        record.flags &= static_cast<USHORT>(
            ~(kRecordProgressDrawn | kRecordImageAllocated | kRecordGetImageRunning));
        // Only this picture's transfer stops; others go on.
        if (view != nullptr) WinSendMsg(view->report, UM_CANCEL, MPFROMSHORT(record.first), 0);
    }
    WinSetVisibleRegionNotify(client, FALSE);
    if ((record.flags & kRecordDiveBuffer) && view != nullptr) {
        DiveFreeImageBuffer(view->dive, record.diveBuffer);
        record.flags &= static_cast<USHORT>(~kRecordDiveBuffer);
    }
    WinPostMsg(client, WM_QUIT, 0, 0);
}

void RunCommand(HWND client, PictureRecord& record, PictureView& view, USHORT command) {
    HWND frame = record.frame.load();
    switch (command) {
        case kPictureSave:
            SavePictureAs(client, frame, record);
            break;
        case kPictureClose:
            WinPostMsg(client, WM_CLOSE, 0, 0);
            break;
        case kPictureDouble:
            ZoomPicture(frame, view, Zoom::kDouble);
            break;
        case kPictureActual:
            ZoomPicture(frame, view, Zoom::kActual);
            break;
        case kPictureHalf:
            ZoomPicture(frame, view, Zoom::kHalf);
            break;
        case kPictureInformation:
            WinPostMsg(view.report, UM_PICTUREINFO, MPFROMSHORT(record.first), 0);
            break;
        case kPictureCopy:
            CopyPicture(client, frame, record);
            break;
    }
}

MRESULT PictureWindowProc(HWND client, ULONG msg, MPARAM mp1, MPARAM mp2) {
    PictureRecord* record = RecordOf(client);
    if (record == nullptr) return WinDefWindowProc(client, msg, mp1, mp2);
    auto* view = static_cast<PictureView*>(record->view);
    if (msg == UM_INIT) {
        InitPictureWindow(client, *record);
        return 0;
    }
    if (msg == WM_CLOSE) {
        ClosePictureWindow(client, *record, view);
        return 0;
    }
    if (view == nullptr) return WinDefWindowProc(client, msg, mp1, mp2);
    switch (msg) {
        case UM_PROGRESS:
            view->progress = SHORT1FROMMP(mp1);
            WinInvalidateRect(client, nullptr, FALSE);
            return 0;
        case WM_PAINT:
            if (record->flags & kRecordDataComplete) break;
            PaintPictureProgress(client, *record, *view);
            return 0;
        case UM_IMAGEREADY:
            record->flags |= kRecordDataComplete;
            if (record->saveName != nullptr) {
                SaveForRun(client, *record, *view);
            } else {
                ShowPicture(client, *record, *view);
            }
            return 0;
        case WM_VRNENABLED:
            BlitPicture(client, *record, *view);
            return 0;
        case WM_VRNDISABLED:
            DiveSetupBlitter(view->dive, nullptr);
            return 0;
        case WM_REALIZEPALETTE:
            DiveSetDestinationPalette(view->dive, 0, 0, nullptr);
            return 0;
        case WM_CONTEXTMENU: {
            if (view->popupMenu == 0) return 0;
            POINTL at{static_cast<SHORT>(SHORT1FROMMP(mp1)), static_cast<SHORT>(SHORT2FROMMP(mp1))};
            WinMapWindowPoints(client, HWND_DESKTOP, &at, 1);
            WinPopupMenu(HWND_DESKTOP, client, view->popupMenu, at.x, at.y, 0, kPopupOptions);
            return 0;
        }
        case WM_COMMAND:
            RunCommand(client, *record, *view, SHORT1FROMMP(mp1));
            return 0;
        case UM_DIVEERROR: {
            USHORT code = SHORT1FROMMP(mp1);
            bool diveStep =
                code == (kDiveErrorAllocation & 0xFFFF) || code == (kDiveErrorAccess & 0xFFFF);
            ShowMessage(record->frame.load(), diveStep ? kMsgNoDive : kMsgErrorOccurred);
            WinPostMsg(view->report, UM_RUNDONE, 0, 0);
            USHORT action = SHORT2FROMMP(mp1);
            if (action == kDiveActionQuit) WinPostMsg(client, WM_QUIT, 0, 0);
            if (action == kDiveActionClose) WinPostMsg(client, WM_CLOSE, 0, 0);
            return 0;
        }
        case UM_ERRORTEXT:
            if (mp2 != 0) {
                ShowMessage(record->frame.load(), SHORT1FROMMP(mp1),
                            {reinterpret_cast<const char*>(mp2)});
            } else {
                ShowMessage(record->frame.load(), SHORT1FROMMP(mp1));
            }
            WinPostMsg(client, WM_CLOSE, 0, 0);
            return 0;
        case UM_REBIND:
            record->notify = HWNDFROMMP(mp1);
            view->report = HWNDFROMMP(mp2);
            return 0;
        case UM_ORDER: {
            const auto& order = *static_cast<const PictureOrder*>(PVOIDFROMMP(mp1));
            TakePictureOrder(*record, order);
            view->report = order.report;
            return 0;
        }
    }
    return WinDefWindowProc(client, msg, mp1, mp2);
}

void RunPictureWindowThread(uintptr_t recordAddress) {
    auto& record = *reinterpret_cast<PictureRecord*>(recordAddress);
    const RecordWindowClass windowClass{kPictureWindowClass, PictureWindowProc, 4,
                                        kPictureFrameFlags, kPictureFrameId};
    RunRecordWindow(record, windowClass, FormatMessageText("No. %d", {record.first}),
                    [&](HWND client) { WinSetWindowPtr(client, QWL_USER, &record); });
}

}  // namespace

bool StartPictureWindowThread(AppState&, PictureRecord& record) {
    record.flags |= kRecordWindowThread;
    if (DosCreateThread(&record.tid, RunPictureWindowThread, reinterpret_cast<uintptr_t>(&record),
                        CREATE_READY, kWindowThreadStack) == NO_ERROR) {
        return true;
    }
    record.flags &= static_cast<USHORT>(~kRecordWindowThread);
    return false;
}

}  // namespace velmora::app
