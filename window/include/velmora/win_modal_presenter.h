// How a presenter shows the modal boxes: the box's thread keeps running its
// nested message loop until the presenter's answer arrives (from any
// thread). A scripted answer of the test driver comes first; with no
// presenter the headless answer stands.
#pragma once

#include <velmora/win.h>

#include <functional>
#include <string>
#include <vector>

#pragma GCC visibility push(default)

namespace velmora::win {

// `ownerFrame` is the owner's top-level window, disabled while the box is
// up: the box belongs over it.
struct MessageBoxRequest {
    HWND owner = 0;
    HWND ownerFrame = 0;
    std::string text, caption;
    ULONG style = 0;
    std::vector<ULONG> buttons;  // MBID_… in order, the default one first
};

// The initial name is split: the folder to list (absolute), the pattern
// of names to list ("*.QPX"; empty: all) and the name to propose.
struct FileDialogRequest {
    HWND owner = 0;
    HWND ownerFrame = 0;
    ULONG flags = 0;  // FDS_…
    std::string title, okButton, initialName;
    std::string folder, pattern, name;
    LONG x = 0, y = 0;       // the dialog's lower left corner on the desktop
    bool directory = false;  // WinDirDlg: a folder is chosen, not files
};

struct FileDialogResult {
    bool ok = false;
    std::vector<std::string> files;
};

struct ModalPresenter {
    std::function<void(const MessageBoxRequest&, std::function<void(ULONG answer)>)> messageBox;
    std::function<void(const FileDialogRequest&, std::function<void(FileDialogResult)>)> fileDialog;
};

// Installs the presenter's boxes; an empty one goes back to headless.
void SetModalPresenter(ModalPresenter presenter);

}  // namespace velmora::win

#pragma GCC visibility pop
