// The standard file dialog and the directory chooser, modal with a nested
// message loop. Headless, the script chooses the files once the thread is
// idle; without a scripted answer the dialog is cancelled.
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "drive_paths.h"
#include "modal.h"
#include "modal_script.h"
#include "presenting/modal_requests.h"
#include "text.h"
#include "thread_state.h"

using namespace velmora::win;

namespace {

// The block comes from malloc because WinFreeFileDlgList releases each name with free. The extra
// byte copies the terminator as well; a null result makes FileList give up the whole list.
PSZ Duplicate(const std::string& text) {
    auto* copy = static_cast<PSZ>(std::malloc(text.size() + 1));
    if (copy != nullptr) std::memcpy(copy, text.c_str(), text.size() + 1);
    return copy;
}

// The list WinFreeFileDlgList releases: the names, then a null entry.
PAPSZ FileList(const std::vector<std::string>& files) {
    // Zeroed memory does two jobs: the extra entry ends the list, and slots not yet filled are
    // null. If the second of three names cannot be copied, WinFreeFileDlgList frees the first,
    // meets the null in the second slot and stops, so a half-built list can be released.
    auto list = static_cast<PAPSZ>(std::calloc(files.size() + 1, sizeof(PSZ)));
    if (list == nullptr) return nullptr;
    for (size_t i = 0; i < files.size(); ++i) {
        list[i] = Duplicate(files[i]);
        if (list[i] == nullptr) {
            WinFreeFileDlgList(list);
            return nullptr;
        }
    }
    return list;
}

// stat follows symbolic links, so a link to a directory counts as a folder; a name that does not
// exist does not.
bool IsFolder(const std::string& name) {
    struct stat status {};
    return ::stat(name.c_str(), &status) == 0 && S_ISDIR(status.st_mode);
}

std::string CurrentFolder() {
    char folder[PATH_MAX];
    return ::getcwd(folder, sizeof folder) != nullptr ? folder : "/";
}

// The request to the presenter: the initial name split, the position on
// the desktop.
FileDialogRequest RequestOf(HWND hwndParent, HWND hwndOwner, HWND ownerFrame, const FILEDLG& dialog,
                            const std::string& initialName, bool directory) {
    FileDialogStart start = SplitInitialName(initialName, CurrentFolder(), IsFolder);
    // With the pattern cleared, the presenter still receives the folder and name that the split
    // found.
    if (directory) start.pattern.clear();  // a folder name is never a pattern of files
    POINTL at{dialog.x, dialog.y};
    // The dialog's position is relative to its parent. For a parent handle up to HWND_OBJECT there
    // is nothing to map from, and x and y go on unchanged.
    if (hwndParent > HWND_OBJECT) WinMapWindowPoints(hwndParent, HWND_DESKTOP, &at, 1);
    return FileDialogRequest{hwndOwner,
                             ownerFrame,
                             dialog.fl,
                             dialog.pszTitle ? dialog.pszTitle : "",
                             dialog.pszOKButton ? dialog.pszOKButton : "",
                             initialName,
                             start.folder,
                             start.pattern,
                             start.name,
                             at.x,
                             at.y,
                             directory};
}

HWND RunFileDialog(HWND hwndParent, HWND hwndOwner, PFILEDLG pfild, bool directory) {
    // A null or too small structure is refused before any other field is read, and nothing is
    // written to it. This is the only case that returns 0.
    if (pfild == nullptr || pfild->cbSize < sizeof(FILEDLG)) return 0;
    const char* initial = pfild->szFullFile;
    // The length is bounded, so a szFullFile filled to its last byte without a terminator is not
    // read past its end.
    std::string initialName(initial, strnlen(initial, CCHMAXPATH));
    BlockedOwner blocked(hwndOwner);
    ArrowForTheUser arrow;
    std::optional<driver::FileDialogAnswer> scripted;
    bool answered = false;
    std::optional<driver::FileDialogAnswer> chosen;  // by the presenter
    std::shared_ptr<PendingAnswer<FileDialogResult>> shown;
    // May run many times for one dialog. The first call asks the script and then the presenter;
    // once a request is pending, later calls only poll it, so the script is not asked again. If
    // neither of the two takes the dialog, it counts as answered with both results empty, which
    // becomes a cancel below.
    auto answerNow = [&] {
        if (shown) {
            if (auto given = shown->Take()) {
                chosen = driver::FileDialogAnswer{given->ok, std::move(given->files)};
                answered = true;
            }
            return;
        }
        scripted = NextFileDialogAnswer();
        if (!scripted) {
            shown = AskPresenter(
                RequestOf(hwndParent, hwndOwner, blocked.Frame(), *pfild, initialName, directory));
            if (shown) return;
        }
        answered = true;
    };
    // The nested loop is run only on a thread that has a message queue; on any other, answerNow is
    // called once, directly.
    if (CurrentThread()->hmq != 0) {
        RunModalLoop([&] { return answered; },
                     [&] {
                         answerNow();  // answered, or waiting for the presenter's answer
                         return false;
                     });
    } else {
        answerNow();
    }
    // A scripted answer comes first, then the presenter's. The empty default also covers a loop
    // that ended before any answer arrived.
    driver::FileDialogAnswer answer =
        scripted ? *scripted : chosen.value_or(driver::FileDialogAnswer{false, {}});
    RecordFileDialog({pfild->fl, pfild->pszTitle ? pfild->pszTitle : "", initialName, pfild->x,
                      pfild->y, scripted.has_value(), directory});

    // The result fields are reset before the outcome is known, so a cancelled dialog leaves a null
    // list and a count of 0 instead of the caller's old values.
    pfild->lSRC = FDS_SUCCESSFUL;
    pfild->papszFQFilename = nullptr;
    pfild->ulFQFCount = 0;
    if (!answer.ok || answer.files.empty()) {
        pfild->lReturn = DID_CANCEL;
        // Cancelling still returns 1: the dialog did run, and the caller learns of the cancel from
        // lReturn.
        return 1;
    }
    bool multiple = !directory && (pfild->fl & FDS_MULTIPLESEL);
    // The answer is known to hold a file here, so this can only shorten it: three names become one
    // and ulFQFCount is then 1.
    if (!multiple) answer.files.resize(1);
    pfild->lReturn = DID_OK;
    CopyText(answer.files.front(), CCHMAXPATH, pfild->szFullFile);
    pfild->ulFQFCount = static_cast<ULONG>(answer.files.size());
    if (multiple) {
        pfild->papszFQFilename = FileList(answer.files);
        // Without memory for the list, the choice is turned back into a cancel, with the reason in
        // lSRC. szFullFile already holds the first name by then.
        if (pfild->papszFQFilename == nullptr) {
            pfild->lReturn = DID_CANCEL;
            pfild->ulFQFCount = 0;
            pfild->lSRC = FDS_ERR_DEALLOCATE_MEMORY;
        }
    }
    return 1;
}

}  // namespace

VELMORA_EXPORT HWND WinFileDlg(HWND hwndParent, HWND hwndOwner, PFILEDLG pfild) {
    return RunFileDialog(hwndParent, hwndOwner, pfild, false);
}

VELMORA_EXPORT HWND WinDirDlg(HWND hwndParent, HWND hwndOwner, PFILEDLG pfild) {
    return RunFileDialog(hwndParent, hwndOwner, pfild, true);
}

VELMORA_EXPORT BOOL WinFreeFileDlgList(PAPSZ papszFQFilename) {
    // A cancelled dialog or a single choice leaves papszFQFilename null, and passing that here
    // gives FALSE.
    if (papszFQFilename == nullptr) return FALSE;
    for (PSZ* name = papszFQFilename; *name != nullptr; ++name) std::free(*name);
    std::free(papszFQFilename);
    return TRUE;
}
