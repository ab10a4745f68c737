/*
 * Runs the notebook page on which the user picks picture files and asks the main client to show
 * them, and answers queries about camera pictures and files alike. Both share one numbering: 1 to
 * cameraCount are the camera's, and file n has number cameraCount + n. FilePageProc passes each
 * message with the module's context to FilePageMessage; a choice goes through ChooseFiles into
 * c.fileList, and a show button goes through AskForFiles, which locks the page and posts the
 * request. UM_RUNDONE unlocks it again.
 */
#include <velmora/access_module.h>
#include <velmora/kernel.h>
#include <velmora/profile.h>
#include <velmora/profile_text_value.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tarqa_context.h"
#include "tarqa_file_pictures.h"
#include "tarqa_pages.h"
#include "velmora/module_page.h"
#include "velmora/notebook_page.h"
#include "velmora/page_text.h"

namespace velmora::tarqa {
namespace {

constexpr ULONG kDriveSpin = 261;
constexpr ULONG kPathField = 263;
constexpr ULONG kFilesChosen = 265;
constexpr ULONG kChooseFiles = 266;
constexpr ULONG kThumbnails = 267;
constexpr ULONG kPictures = 268;
constexpr ULONG kFileNumbersText = 269;
// SetLocked walks the whole range from 258 to 269, so a new control is locked during a run only if
// its id lies inside it.
constexpr ULONG kFirstControl = 258;
constexpr ULONG kLastControl = 269;
constexpr LONG kPathLimit = 260;

constexpr const char* kSection = "Tarq";
constexpr const char* kDriveKey = "ImgDrive";
constexpr const char* kPathKey = "ImgPath";

// This host has one drive, "/", the root of every folder; a folder is kept
// as that drive and the path below it.
constexpr const char* kRootDrive = "/";

struct DrivePath {
    std::string drive;
    std::string path;
};

// The spin button is given a one-entry array, so index 0 is the root. Any other drive name leaves
// the spin as it is.
void SelectDrive(HWND page, const std::string& drive) {
    if (drive == kRootDrive) WinSendDlgItemMsg(page, kDriveSpin, SPBM_SETCURRENTVALUE, 0, 0);
}

std::string ControlText(HWND page, ULONG id) {
    char text[CCHMAXPATH] = {};
    WinQueryDlgItemText(page, id, sizeof text, text);
    return text;
}

std::string DriveText(HWND page) {
    char text[CCHMAXPATH] = {};
    WinSendDlgItemMsg(page, kDriveSpin, SPBM_QUERYVALUE, MPFROMP(text),
                      MPFROM2SHORT(sizeof text, SPBQ_DONOTUPDATE));
    return text;
}

// The stored folder, else the current directory.
DrivePath StartingFolder(const ModuleContext& c) {
    ULONG size = 0;
    // The size is asked only to learn whether a drive is stored. ChooseFiles writes both keys
    // together, so the drive key stands for the pair.
    if (PrfQueryProfileSize(c.settings, kSection, kDriveKey, &size))
        return DrivePath{QueryProfileText(c.settings, kSection, kDriveKey, CCHMAXPATH - 1),
                         QueryProfileText(c.settings, kSection, kPathKey, CCHMAXPATH - 1)};
    BYTE current[CCHMAXPATH] = {};
    ULONG length = sizeof current;
    char full[CCHMAXPATH] = {};
    // Drive number 0 means the current drive. If the directory cannot be read or does not fit when
    // joined to the root, the page starts at "/".
    if (DosQueryCurrentDir(0, current, &length) != 0 ||
        !WinJoinDrivePath(kRootDrive, reinterpret_cast<PCSZ>(current), nullptr, full,
                          sizeof full)) {
        return DrivePath{kRootDrive, "/"};
    }
    return DrivePath{kRootDrive, full};
}

void Start(HWND page, const ModuleContext& c) {
    WinSendDlgItemMsg(page, kPathField, EM_SETTEXTLIMIT, MPFROMSHORT(kPathLimit), 0);
    // kChooseFiles comes back at the end of this function; the two show buttons stay off until
    // ChooseFiles has a list.
    for (ULONG id : {kChooseFiles, kThumbnails, kPictures}) WinEnableControl(page, id, FALSE);
    char root[] = "/";
    PSZ drives[] = {root};
    // The array has to be in place before SelectDrive, which picks an entry by its index.
    WinSendDlgItemMsg(page, kDriveSpin, SPBM_SETARRAY, MPFROMP(drives), MPFROMLONG(1));
    const DrivePath start = StartingFolder(c);
    SelectDrive(page, start.drive);
    WinSetDlgItemText(page, kPathField, start.path.c_str());
    WinEnableControl(page, kChooseFiles, TRUE);
}

// Takes the files of a finished dialog; false when none were chosen.
bool TakeChosenFiles(ModuleContext& c, FILEDLG& dialog) {
    // The names are copied out before the dialog's own list is freed, and that list is freed
    // however the dialog ended.
    std::vector<std::string> chosen;
    if (dialog.lReturn == DID_OK && dialog.papszFQFilename != nullptr)
        for (ULONG i = 0; i < dialog.ulFQFCount && dialog.papszFQFilename[i] != nullptr; ++i)
            chosen.emplace_back(dialog.papszFQFilename[i]);
    if (dialog.papszFQFilename != nullptr) WinFreeFileDlgList(dialog.papszFQFilename);
    if (chosen.empty()) return false;
    // The list and the cache number change under one lock, because c.fileInfo is found by file
    // number alone and number 1 may now be another file. Files count from 1, so 0 matches none of
    // them.
    const std::lock_guard lock(c.files);
    c.fileList = std::move(chosen);
    c.cachedFile = 0;
    return true;
}

void ChooseFiles(HWND page, ModuleContext& c) {
    FILEDLG dialog{};
    dialog.cbSize = sizeof dialog;
    dialog.fl = FDS_OPEN_DIALOG | FDS_MULTIPLESEL;
    if (!WinJoinDrivePath(DriveText(page).c_str(), ControlText(page, kPathField).c_str(), "*.QPX",
                          dialog.szFullFile, sizeof dialog.szFullFile))
        WinJoinDrivePath(kRootDrive, nullptr, "*.QPX", dialog.szFullFile, sizeof dialog.szFullFile);
    // When the dialog fails or yields no file, nothing has been changed yet: the list, the texts
    // and the stored folder stay as they were.
    if (WinFileDlg(HWND_DESKTOP, page, &dialog) == 0 || !TakeChosenFiles(c, dialog)) return;

    const LONG files = c.FileCount();
    std::string first;
    {
        const std::lock_guard lock(c.files);
        first = c.fileList.front();
    }
    WinSetDlgItemText(page, kFilesChosen,
                      FormatMessageText(ModuleString(c.module, kFilesChosenText), {files}).c_str());
    // The folder of the first file becomes the page's (and the stored) folder.
    char drive[CCHMAXPATH] = {}, folder[CCHMAXPATH] = {};
    const bool placed =
        WinSplitDrivePath(first.c_str(), drive, sizeof drive, folder, sizeof folder);
    if (placed) WinSetDlgItemText(page, kPathField, folder);
    // mp1 carries the new total and mp2 the number of camera pictures, which stay valid while the
    // earlier files' records go. With 5 camera pictures and 3 files, that is 8 and 5.
    WinPostMsg(c.mainClient, UM_PICTURECOUNT, AM_MP_PAIR(c.cameraCount + files, 1),
               AM_MP_PAIR(c.cameraCount, 0));
    // A name that cannot be split leaves the shown and stored folder alone, though the files
    // themselves are still taken.
    if (placed) {
        PrfWriteProfileString(c.settings, kSection, kDriveKey, drive);
        PrfWriteProfileString(c.settings, kSection, kPathKey, folder);
        SelectDrive(page, drive);
    }
    // With 5 camera pictures, one file is announced as number 6 and three files as 6 to 8.
    const std::string numbers =
        files == 1 ? FormatMessageText(ModuleString(c.module, kOneFileNumber), {c.cameraCount + 1})
                   : FormatMessageText(ModuleString(c.module, kFileNumbers),
                                       {c.cameraCount + 1, c.cameraCount + files});
    WinSetDlgItemText(page, kFileNumbersText, numbers.c_str());
    WinEnableControl(page, kThumbnails, TRUE);
    WinEnableControl(page, kPictures, TRUE);
}

// The lock is sent, so it is complete before the request is posted and a second click cannot start
// another run. The range covers the files only, 6 to 8 for 3 files after 5 camera pictures.
// kFileRun stays set until UM_RUNDONE or UM_CANCEL.
void AskForFiles(HWND page, ModuleContext& c, bool thumbnails) {
    c.modeFlags |= kFileRun;
    WinSendMsg(page, UM_LOCKCONTROLS, 0, 0);
    WinPostMsg(c.mainClient, thumbnails ? UM_SHOWTHUMBNAILS : UM_SHOWPICTURES,
               AM_MP_PAIR(c.cameraCount + 1, c.cameraCount + c.FileCount()), 0);
}

void SetLocked(HWND page, ModuleContext& c, bool locked) {
    for (ULONG id = kFirstControl; id <= kLastControl; ++id) WinEnableControl(page, id, !locked);
    // The loop above has just enabled the whole range, so the show buttons must be turned off
    // again when there are no files, as after a run started from the camera page.
    if (!locked && c.FileCount() == 0)
        for (ULONG id : {kThumbnails, kPictures}) WinEnableControl(page, id, FALSE);
    if (c.cameraPage != 0) WinSendMsg(c.cameraPage, locked ? UM_LOCKCONTROLS : UM_RUNDONE, 0, 0);
}

ULONG Answer(ModuleContext& c, MPARAM mp1, MPARAM mp2) {
    const LONG picture = AM_MP_LOW(mp2);
    const USHORT kind = AM_MP_HIGH(mp2);
    switch (AM_MP_LOW(mp1)) {
        case Q_COUNT:
            return static_cast<USHORT>(c.cameraCount + c.FileCount());
        case Q_SIZE:
            // Numbers up to cameraCount are the camera's; higher ones are counted from the first
            // file, so picture 7 after 5 camera pictures is file 2. Zero and negative numbers get
            // 0. Files are asked with mayWait false because this runs on the page's thread, which
            // must not stand still during a transfer.
            if (picture >= 1 && picture <= c.cameraCount)
                return SdkKnownSize(Sdk(), c.sdk, static_cast<ULONG>(picture), kind);
            return picture > c.cameraCount ? FileSizeAnswer(c, picture - c.cameraCount, kind, false)
                                           : 0;
        case Q_BITCOUNT:
            return SdkBitCountAnswer(c.sdk.imageProcessing.colorMode, 0x30018);
        case Q_FOURCC:
            return SdkFourccAnswer(c.sdk.imageProcessing.colorMode);
        default:
            return CommonQueryAnswer(AM_MP_LOW(mp1)).value_or(0);
    }
}

// Q_FILENAME copies the name into the asker's buffer (mp2, CCHMAXPATH
// bytes) while the list is locked: choosing files anew replaces the list
// on this thread while the asker still reads the name on its own.
MRESULT FileNameAnswer(ModuleContext& c, LONG picture, MPARAM buffer) {
    auto* name = static_cast<char*>(PVOIDFROMMP(buffer));
    if (name == nullptr) return 0;
    const std::lock_guard lock(c.files);
    const LONG file = picture - c.cameraCount;
    // A camera picture gives a number below 1 here and so has no name.
    if (file < 1 || file > static_cast<LONG>(c.fileList.size())) return 0;
    const std::string& chosen = c.fileList[file - 1];
    // One byte is kept for the terminator; a longer name is cut.
    const size_t length = std::min<size_t>(chosen.size(), CCHMAXPATH - 1);
    chosen.copy(name, length);
    name[length] = '\0';
    return MRFROMP(name);
}

MRESULT FilePageMessage(HWND page, ModuleContext* c, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case UM_INIT:
            Start(page, *c);
            return 0;
        case WM_COMMAND:
            switch (SHORT1FROMMP(mp1)) {
                case kChooseFiles:
                    ChooseFiles(page, *c);
                    break;
                case kThumbnails:
                case kPictures:
                    AskForFiles(page, *c, SHORT1FROMMP(mp1) == kThumbnails);
                    break;
            }
            return 0;
        case UM_LOCKCONTROLS:
            SetLocked(page, *c, true);
            return 0;
        case UM_RUNDONE:
            SetLocked(page, *c, false);
            c->modeFlags &= ~kFileRun;
            return 0;
        case UM_CANCEL:
            // The shared handler gets the transfers to cancel. This case does not unlock the
            // controls; that is left to UM_RUNDONE.
            ModulePageMessage({c->mainClient, c->sdk.transfers}, msg, mp1, mp2);
            c->modeFlags &= ~kFileRun;
            return 0;
        case UM_SETFOCUS:
            FocusPageControl(page, mp1, kChooseFiles);
            return 0;
        case UM_QUERY:
            // This query packs its arguments differently: the picture is in the high half of mp1
            // and mp2 is a pointer, while Answer takes mp2 apart as picture and kind.
            if (AM_MP_LOW(mp1) == Q_FILENAME) return FileNameAnswer(*c, AM_MP_HIGH(mp1), mp2);
            return MRFROMLONG(Answer(*c, mp1, mp2));
        case UM_PICTUREINFO:
        case WM_CONTROL:
            return 0;
        default:
            if (ModulePageMessage({c->mainClient, c->sdk.transfers}, msg, mp1, mp2)) return 0;
            return WinDefDlgProc(page, msg, mp1, mp2);
    }
}

}  // namespace

MRESULT FilePageProc(HWND page, ULONG msg, MPARAM mp1, MPARAM mp2) {
    return PageProcWithContext<ModuleContext>(page, msg, mp1, mp2, FilePageMessage);
}

}  // namespace velmora::tarqa
