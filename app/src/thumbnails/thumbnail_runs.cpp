#include "thumbnails/thumbnail_runs.h"

#include "app_messages.h"
#include "message_box.h"
#include "pictures/picture_order.h"
#include "resources/resource_ids.h"
#include "saving/batch_naming.h"
#include "saving/file_setting_dialog.h"
#include "saving/save_log.h"
#include "saving/target_directory.h"
#include "thumbnails/thumbnail_window.h"

namespace velmora::app {
namespace {

bool AnySelected(const PictureRecord& record, const ThumbnailView& view) {
    for (LONG i = 0; i <= record.last - record.first; ++i) {
        if (view.cells[i].flags & kCellSelected) return true;
    }
    return false;
}

// The run's next picture from `from` on: `from` itself when the run covers
// all pictures, else the next selected one; 0 when the run is over.
SHORT NextPicture(const PictureRecord& record, const ThumbnailView& view, SHORT from) {
    if (from < record.first) from = record.first;
    if (from > record.last) return 0;
    if (record.flags & kRecordRunCoversAll) return from;
    for (SHORT j = from; j <= record.last; ++j) {
        if (view.cells[j - record.first].flags & kCellSelected) return j;
    }
    return 0;
}

// The run's order for `picture`, placed by the main thread (which owns the
// records): null when there is no such record, else its record, whose
// window this order started or which already runs one (`*open`).
PictureRecord* PlaceOrder(HWND client, const PictureRecord& thumbnail, SHORT picture,
                          const char* saveName, bool* open) {
    PictureOrder order{client, client, picture, thumbnail.last, saveName};
    auto placed = static_cast<OrderPlaced>(
        LONGFROMMR(WinSendMsg(thumbnail.notify, UM_OPENPICTURE, MPFROMP(&order), 0)));
    if (placed == OrderPlaced::kNoRecord) return nullptr;
    if (placed == OrderPlaced::kNoThread) {
        ShowMessage(client, kMsgNoThread);
        WinPostMsg(client, UM_RUNDONE, 0, 0);
    }
    *open = placed == OrderPlaced::kWindowOpen;
    return static_cast<PictureRecord*>(PVOIDFROMMP(WinSendMsg(
        thumbnail.notify, UM_QUERY, MPFROM2SHORT(Q_RECORD, static_cast<USHORT>(picture)), 0)));
}

void LogOnce(HWND client, ThumbnailView& view, SHORT picture) {
    if (!(view.settingsBlock.flags & kFileWriteLog) || picture == 0 ||
        picture == view.loggedPicture) {
        return;
    }
    view.loggedPicture = picture;
    if (AppendSaveLogLine(view.settingsBlock.lastFileName, picture) || view.logFailureTold) return;
    view.logFailureTold = true;
    ShowMessage(client, kMsgLogNotWritten);
}

// A refused step: the same picture again, after the settings dialog.
void RetryWithSettings(HWND client, ThumbnailView& view, SHORT from, SHORT previous) {
    view.askSettingsAgain = true;
    WinPostMsg(client, UM_SAVENEXT, MPFROMSHORT(from), MPFROMSHORT(previous));
}

}  // namespace

bool StartThumbnailRun(HWND client, ULONG command) {
    PictureRecord& record = *ThumbnailRecordOf(client);
    ThumbnailView& view = *ThumbnailViewOf(client);
    bool save = command == kThumbSaveAll || command == kThumbSaveSelected;
    bool all = command == kThumbSaveAll || command == kThumbViewAll;
    if (!save && !all && command != kThumbViewSelected) return false;
    if (all) {
        record.flags |= kRecordRunCoversAll;
    } else {
        record.flags &= static_cast<USHORT>(~kRecordRunCoversAll);
        if (!AnySelected(record, view)) {
            ShowMessage(client, kMsgNoPictureSelected);
            return true;
        }
    }
    EnableThumbnailMenuItem(client, kThumbImageMenu, false);
    if (save) {
        view.askSettingsAgain = false;
        view.loggedPicture = 0;
        view.logFailureTold = false;
        WinPostMsg(client, UM_SAVENEXT, MPFROMSHORT(record.first), 0);
    } else {
        WinPostMsg(client, UM_VIEWNEXT, MPFROMSHORT(record.first), 0);
    }
    return true;
}

void ViewNextPicture(HWND client, SHORT from) {
    PictureRecord& thumbnail = *ThumbnailRecordOf(client);
    SHORT next = NextPicture(thumbnail, *ThumbnailViewOf(client), from);
    bool open = false;
    PictureRecord* record =
        next == 0 ? nullptr : PlaceOrder(client, thumbnail, next, nullptr, &open);
    if (record == nullptr) {
        WinPostMsg(client, UM_RUNDONE, 0, 0);
        return;
    }
    if (!open) return;
    if (HWND frame = record->frame) {
        WinSetWindowPos(frame, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE);
    }
    if (next < thumbnail.last) {
        WinPostMsg(client, UM_SHOWPICTURES, MPFROM2SHORT(next + 1, thumbnail.last), 0);
    } else {
        WinPostMsg(client, UM_RUNDONE, 0, 0);
    }
}

void SaveNextPicture(HWND client, SHORT from, SHORT previous) {
    PictureRecord& thumbnail = *ThumbnailRecordOf(client);
    ThumbnailView& view = *ThumbnailViewOf(client);
    FileSettings& settings = view.settingsBlock;
    if (from == thumbnail.first || view.askSettingsAgain) {
        bool fromRun = view.askSettingsAgain;
        view.askSettingsAgain = false;
        ULONG answer = RunFileSettingDialog(client, thumbnail, fromRun);
        if (view.cells == nullptr) return;  // the window closed meanwhile
        if (answer != DID_OK) {
            WinPostMsg(client, UM_RUNDONE, 0, 0);
            return;
        }
    }
    if (from != thumbnail.first) LogOnce(client, view, previous);
    SHORT next = NextPicture(thumbnail, view, from);
    if (next == 0) {
        WinPostMsg(client, UM_RUNDONE, 0, 0);
        return;
    }
    if (CheckTargetDirectory(client, settings.directory, sizeof settings.directory) != 0) {
        RetryWithSettings(client, view, from, previous);
        return;
    }
    USHORT named = BuildRunFileName(client, settings, next);
    if (named != kNameBuilt) {
        // The file in the way has been named; anything else is a name that
        // cannot be made from these settings.
        if (named != kNameExists) ShowMessage(client, kMsgBadFileName);
        RetryWithSettings(client, view, from, previous);
        return;
    }
    bool open = false;
    PictureRecord* record = PlaceOrder(client, thumbnail, next, settings.lastFileName, &open);
    if (record == nullptr) {
        WinPostMsg(client, UM_RUNDONE, 0, 0);
        return;
    }
    // An open window took the order: it saves from its cached picture (one
    // still loading saves when its picture is complete) and then reports
    // here, also when the main window opened it.
    if (open && record->frame != 0 && (record->flags & kRecordDataComplete)) {
        WinPostMsg(record->client, UM_IMAGEREADY, 0, 0);
    }
}

void EndThumbnailRun(HWND client, SHORT picture) {
    EnableThumbnailMenuItem(client, kThumbImageMenu, true);
    LogOnce(client, *ThumbnailViewOf(client), picture);
}

}  // namespace velmora::app
