// Saving: File Setting, batch naming, the target folder and velmora.log.
#include "saving/file_setting_dialog.h"

#include <velmora/kernel.h>
#include <velmora/profile.h>
#include <velmora/profile_text_value.h>

#include <array>
#include <cstring>
#include <iterator>
#include <string>

#include "app_messages.h"
#include "main_window/velmora_settings.h"
#include "message_box.h"
#include "resources/resource_ids.h"
#include "saving/batch_naming.h"
#include "saving/target_directory.h"
#include "thumbnails/thumbnail_view.h"

namespace velmora::app {
namespace {

constexpr char kSection[] = "FileSetting";
constexpr ULONG UM_STORESETTINGS = 4354;  // the dialog's own: store and close
// In bytes: what the entry fields take is what the settings block holds.
constexpr ULONG kDirectoryLimit = kDirectoryFieldSize - 1;
constexpr ULONG kTemplateLimit = kTemplateFieldSize - 1;

// Lives on the stack of RunFileSettingDialog; the dialog window holds only a pointer to it, so the
// window has to be destroyed before that function returns.
struct DialogState {
    ThumbnailView* view;
    bool fromRun;
};

// Null until WM_INITDLG has stored the pointer. Messages can arrive before that, which is why the
// window procedure tests the state before using it.
DialogState* StateOf(HWND dialog) {
    return static_cast<DialogState*>(WinQueryWindowPtr(dialog, QWL_USER));
}

// The stored texts carry no zero of their own; a longer one is cut to fit.
void LoadStoredText(HINI settings, const char* key, char* field, size_t size) {
    // Asking for at most size - 1 bytes, and copying no more than that into the zeroed field,
    // keeps the last byte as the terminator.
    std::string text = QueryProfileText(settings, kSection, key, size - 1);
    std::memset(field, 0, size);
    text.copy(field, size - 1);
}

void LoadStoredSettings(HINI settings, FileSettings& block) {
    LoadStoredText(settings, "Directory", block.directory, sizeof block.directory);
    LoadStoredText(settings, "File", block.fileTemplate, sizeof block.fileTemplate);
    // Index and flags are preset so that a query that stores nothing leaves zero instead of the
    // values of an earlier run.
    block.index = 0;
    QueryLongSetting(settings, kSection, "Index", block.index);
    block.flags = 0;
    ULONG length = sizeof block.flags;
    PrfQueryProfileData(settings, kSection, "Flag", &block.flags, &length);
    // Bits other than the four known options are dropped, so they are not written back with the
    // next store.
    block.flags &= kFileOverwrite | kFileSkipExisting | kFileIndexIsPicture | kFileWriteLog;
}

// The "Directory" key alone decides between stored settings and defaults. A key of length zero
// counts as not stored.
bool HasStoredSettings(HINI settings) {
    ULONG size = 0;
    return PrfQueryProfileSize(settings, kSection, "Directory", &size) && size != 0;
}

std::string CurrentDirectory() {
    char path[CCHMAXPATH] = {};
    ULONG size = sizeof path;
    // A failed query continues with an empty path, and a failed join below answers "/", so the
    // caller gets a non-empty text either way.
    if (DosQueryCurrentDir(0, reinterpret_cast<PBYTE>(path), &size) != NO_ERROR) path[0] = 0;
    char full[CCHMAXPATH] = {};
    if (!WinJoinDrivePath("/", path, nullptr, full, sizeof full)) return "/";
    return full;
}

std::string QueryText(HWND dialog, ULONG id, ULONG limit) {
    // One byte more than the limit makes room for the terminating zero, which the resize below
    // removes again. The result is never longer than the limit, and Accept relies on that when it
    // copies into the fixed fields.
    std::string text(limit + 1, '\0');
    ULONG length = WinQueryDlgItemText(dialog, id, static_cast<LONG>(text.size()), text.data());
    text.resize(std::min<ULONG>(length, limit));
    return text;
}

void SetIndexLimits(HWND dialog, const std::string& fileTemplate) {
    // The range follows the template while it is being typed: "vlm%%%%" allows 1 to 9999.
    // Shortened to "vlm%%" the upper limit is 99, and a value of 500 is pulled down to it.
    LONG largest = LargestTemplateIndex(fileTemplate);
    WinSendDlgItemMsg(dialog, kIndexSpin, SPBM_SETLIMITS, MPFROMLONG(largest), MPFROMLONG(1));
    LONG value = 0;
    WinSendDlgItemMsg(dialog, kIndexSpin, SPBM_QUERYVALUE, MPFROMP(&value), 0);
    if (value > largest) {
        WinSendDlgItemMsg(dialog, kIndexSpin, SPBM_SETCURRENTVALUE, MPFROMLONG(largest), 0);
    }
}

// Skipping excludes overwriting and the picture-number index, both ways.
void EnableExclusiveOptions(HWND dialog) {
    // With only skipping ticked, its own box stays enabled so that it can be unticked, and the
    // other two are disabled. Overwriting and the picture-number index do not exclude each other.
    bool skip = WinQueryButtonCheckstate(dialog, kSkipBox) != 0;
    bool others = WinQueryButtonCheckstate(dialog, kOverwriteBox) != 0 ||
                  WinQueryButtonCheckstate(dialog, kIndexIsPictureBox) != 0;
    WinEnableControl(dialog, kSkipBox, !others);
    WinEnableControl(dialog, kOverwriteBox, !skip);
    WinEnableControl(dialog, kIndexIsPictureBox, !skip);
}

void ShowSettings(HWND dialog, const FileSettings& block) {
    std::string directory(block.directory, strnlen(block.directory, sizeof block.directory));
    std::string fileTemplate(block.fileTemplate,
                             strnlen(block.fileTemplate, sizeof block.fileTemplate));
    WinSetDlgItemText(dialog, kDirectoryField, directory.c_str());
    WinSetDlgItemText(dialog, kTemplateField, fileTemplate.c_str());
    // The limits have to match the new template before the index is set, or the index would be
    // measured against the range of the previous one.
    SetIndexLimits(dialog, fileTemplate);
    WinSendDlgItemMsg(dialog, kIndexSpin, SPBM_SETCURRENTVALUE, MPFROMLONG(block.index), 0);
    WinCheckButton(dialog, kOverwriteBox, (block.flags & kFileOverwrite) ? 1 : 0);
    WinCheckButton(dialog, kSkipBox, (block.flags & kFileSkipExisting) ? 1 : 0);
    WinCheckButton(dialog, kIndexIsPictureBox, (block.flags & kFileIndexIsPicture) ? 1 : 0);
    WinCheckButton(dialog, kLogBox, (block.flags & kFileWriteLog) ? 1 : 0);
    // Comes last because it reads the check states set just above.
    EnableExclusiveOptions(dialog);
}

void InitDialog(HWND dialog, DialogState& state) {
    // The limits are 245 and 8 bytes, one less than each field of the settings block, which leaves
    // room for the zero.
    WinSendDlgItemMsg(dialog, kDirectoryField, EM_SETTEXTLIMIT, MPFROMSHORT(kDirectoryLimit), 0);
    WinSendDlgItemMsg(dialog, kTemplateField, EM_SETTEXTLIMIT, MPFROMSHORT(kTemplateLimit), 0);
    FileSettings& block = state.view->settingsBlock;
    // When a run reopens the dialog, the block is kept as it stands, with the index already
    // advanced past the names built so far. Reloading here would throw that away and go back to
    // the index stored with the last OK.
    if (!state.fromRun) {
        if (HasStoredSettings(state.view->settings)) {
            LoadStoredSettings(state.view->settings, block);
        } else {
            static_assert(sizeof kDefaultFileTemplate <= sizeof FileSettings::fileTemplate);
            // The seven characters and their zero take 8 of the 9 bytes, so the copy ends the
            // string as well.
            std::memcpy(block.fileTemplate, kDefaultFileTemplate, sizeof kDefaultFileTemplate);
            std::string here = CurrentDirectory();
            // strncpy adds no zero when the source fills its count, so the cleared last byte is
            // what ends the text.
            std::memset(block.directory, 0, sizeof block.directory);
            std::strncpy(block.directory, here.c_str(), sizeof block.directory - 1);
            block.index = 1;
            block.flags = 0;
        }
    }
    ShowSettings(dialog, block);
}

// Changes nothing but the entry field; the settings block gets the folder only when Accept runs.
void Browse(HWND dialog) {
    FILEDLG chooser{};
    chooser.cbSize = sizeof chooser;
    SWP place{};
    WinQueryWindowPos(dialog, &place);
    chooser.x = static_cast<SHORT>(place.x);
    chooser.y = static_cast<SHORT>(place.y);
    std::string directory = QueryText(dialog, kDirectoryField, kDirectoryLimit);
    // The chooser starts at the folder now in the field. The structure was zeroed above, so the
    // text stays terminated even if it fills the count.
    std::strncpy(chooser.szFullFile, directory.c_str(), sizeof chooser.szFullFile - 1);
    if (WinDirDlg(HWND_DESKTOP, dialog, &chooser) == 0 || chooser.lReturn != DID_OK) return;
    // A folder the field cannot hold whole would be saved as another one.
    if (std::strlen(chooser.szFullFile) > kDirectoryLimit) {
        ShowMessage(dialog, kMsgBadFileName);
        return;
    }
    WinSetDlgItemText(dialog, kDirectoryField, chooser.szFullFile);
}

// Takes the dialog's settings into the block, or says what is wrong with
// them and leaves the dialog open.
void Accept(HWND dialog, DialogState& state) {
    std::string directory = QueryText(dialog, kDirectoryField, kDirectoryLimit);
    std::string fileTemplate = QueryText(dialog, kTemplateField, kTemplateLimit);
    // Tested apart from the other checks only for its own message: IsSafeFileTemplate refuses an
    // empty template too, but would lead to the bad-name message.
    if (fileTemplate.empty()) {
        ShowMessage(dialog, kMsgEnterFileName);
        return;
    }
    // Both texts are checked before the block is touched, so a refusal leaves the previous
    // settings as they were.
    if (!IsSafeFileTemplate(fileTemplate) || !IsUsableDirectoryText(directory)) {
        ShowMessage(dialog, kMsgBadFileName);
        return;
    }
    FileSettings& block = state.view->settingsBlock;
    // Clearing first ends the new text and removes the tail of a longer old one. QueryText
    // returned at most 245 bytes here, so the last byte stays zero.
    std::memset(block.directory, 0, sizeof block.directory);
    std::memcpy(block.directory, directory.data(), directory.size());
    std::memset(block.fileTemplate, 0, sizeof block.fileTemplate);
    std::memcpy(block.fileTemplate, fileTemplate.data(), fileTemplate.size());
    USHORT flags = 0;
    if (WinQueryButtonCheckstate(dialog, kOverwriteBox)) flags |= kFileOverwrite;
    if (WinQueryButtonCheckstate(dialog, kSkipBox)) flags |= kFileSkipExisting;
    if (WinQueryButtonCheckstate(dialog, kIndexIsPictureBox)) flags |= kFileIndexIsPicture;
    if (WinQueryButtonCheckstate(dialog, kLogBox)) flags |= kFileWriteLog;
    block.flags = flags;
    WinSendDlgItemMsg(dialog, kIndexSpin, SPBM_QUERYVALUE, MPFROMP(&block.index), 0);
    // Storing and closing happen in a message of their own, after this one has been handled and
    // with the block completely filled.
    WinPostMsg(dialog, UM_STORESETTINGS, 0, 0);
}

// One write of velmora.ini for the whole dialog.
void StoreAndClose(HWND dialog, DialogState& state) {
    // Reads the settings from the block and not from the controls, so it depends on Accept having
    // run first. Only the window position is taken from the dialog itself.
    const FileSettings& block = state.view->settingsBlock;
    SWP place{};
    WinQueryWindowPos(dialog, &place);
    // The key table below holds pointers into these arrays, so they must stay alive until the
    // write has returned.
    std::array<BYTE, 4> index = LongSettingBytes(block.index);
    std::array<BYTE, 4> x = LongSettingBytes(place.x);
    std::array<BYTE, 4> y = LongSettingBytes(place.y);
    // Texts are written without their zero, which is the form LoadStoredText expects. "Flag" is
    // the raw USHORT, the same size LoadStoredSettings asks for.
    const PRFKEYDATA keys[] = {
        {"Directory", block.directory,
         static_cast<ULONG>(strnlen(block.directory, sizeof block.directory))},
        {"File", block.fileTemplate,
         static_cast<ULONG>(strnlen(block.fileTemplate, sizeof block.fileTemplate))},
        {"Index", index.data(), index.size()},
        {"Flag", &block.flags, sizeof block.flags},
        {"PosX", x.data(), x.size()},
        {"PosY", y.data(), y.size()},
    };
    PrfWriteProfileKeys(state.view->settings, kSection, keys, std::size(keys));
    WinDismissDlg(dialog, DID_OK);
}

MRESULT FileSettingProc(HWND dialog, ULONG msg, MPARAM mp1, MPARAM mp2) {
    DialogState* state = StateOf(dialog);
    switch (msg) {
        case WM_INITDLG: {
            state = static_cast<DialogState*>(PVOIDFROMMP(mp2));
            // From here on StateOf finds the state; mp2 carries the pointer given to WinLoadDlg.
            WinSetWindowPtr(dialog, QWL_USER, state);
            // Where it was last closed; the first time centred on the desktop.
            SWP place{};
            WinQueryWindowPos(dialog, &place);
            // On a desktop 1024 wide a dialog of 400 starts at (1024 - 400) / 2 = 312.
            LONG x = (WinQuerySysValue(HWND_DESKTOP, SV_CXSCREEN) - place.cx) / 2;
            LONG y = (WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN) - place.cy) / 2;
            LONG storedX = 0, storedY = 0;
            // Both coordinates must be stored, otherwise the centred pair is kept whole. They are
            // written only on OK, so a cancelled dialog does not change the remembered place.
            if (QueryLongSetting(state->view->settings, kSection, "PosX", storedX) &&
                QueryLongSetting(state->view->settings, kSection, "PosY", storedY)) {
                x = storedX;
                y = storedY;
            }
            // The zero width and height are ignored because SWP_SIZE is not given.
            WinSetWindowPos(dialog, HWND_TOP, x, y, 0, 0, SWP_MOVE | SWP_ZORDER);
            return 0;
        }
        // Posted by RunFileSettingDialog once loading has succeeded, so the controls exist and the
        // view already knows the dialog when they are filled.
        case UM_INIT:
            if (state) InitDialog(dialog, *state);
            return 0;
        case WM_CONTROL:
            // Only the control's id is looked at, so each kind of notification from these controls
            // triggers the update.
            switch (SHORT1FROMMP(mp1)) {
                case kTemplateField:
                    SetIndexLimits(dialog, QueryText(dialog, kTemplateField, kTemplateLimit));
                    break;
                case kOverwriteBox:
                case kSkipBox:
                case kIndexIsPictureBox:
                    EnableExclusiveOptions(dialog);
                    break;
            }
            return 0;
        case WM_COMMAND:
            switch (SHORT1FROMMP(mp1)) {
                case kBrowseButton:
                    Browse(dialog);
                    return 0;
                case kFileSettingOk:
                    if (state) Accept(dialog, *state);
                    return 0;
                case kFileSettingCancel:
                case DID_CANCEL:  // Esc, or the frame's close
                    WinDismissDlg(dialog, DID_CANCEL);
                    return 0;
            }
            // Other commands end here and do not reach WinDefDlgProc.
            return 0;
        case UM_STORESETTINGS:
            if (state) StoreAndClose(dialog, *state);
            return 0;
        default:
            return WinDefDlgProc(dialog, msg, mp1, mp2);
    }
}

}  // namespace

ULONG RunFileSettingDialog(HWND owner, PictureRecord& thumbnail, bool fromRun) {
    auto* view = static_cast<ThumbnailView*>(thumbnail.view);
    DialogState state{view, fromRun};
    HWND dialog = WinLoadDlg(HWND_DESKTOP, owner, FileSettingProc, 0, kFileSettingDialog, &state);
    // A dialog that cannot be loaded counts as cancelled, which makes the save run end.
    if (dialog == 0) return DID_CANCEL;
    // The view holds the handle only while the dialog exists; it is cleared again right after the
    // window is destroyed.
    view->fileDialog = dialog;
    WinPostMsg(dialog, UM_INIT, 0, 0);
    ULONG result = WinProcessDlg(dialog);
    WinDestroyWindow(dialog);
    view->fileDialog = 0;
    // Any result other than DID_OK becomes DID_CANCEL, so callers have two cases to handle.
    return result == DID_OK ? DID_OK : DID_CANCEL;
}

}  // namespace velmora::app
