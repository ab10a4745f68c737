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

struct MessageBoxRequest {
    HWND owner = 0;
    std::string text, caption;
    ULONG style = 0;
    std::vector<ULONG> buttons;  // MBID_… in order, the default one first
};

struct FileDialogRequest {
    HWND owner = 0;
    ULONG flags = 0;  // FDS_…
    std::string title, okButton, initialName;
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
