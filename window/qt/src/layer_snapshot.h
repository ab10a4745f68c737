// What the presenter shows: a copy of the layer's window tree, read on the
// link thread (reads of control state run on each window's own thread).
#pragma once

#include <velmora/win.h>
#include <velmora/win_presenter_contract.h>

#include <string>
#include <vector>

namespace velmora::presenter {

enum class WindowKind {
    kFrame,
    kTitleBar,
    kStatic,
    kGroupBox,
    kPushButton,
    kCheckBox,
    kRadioButton,
    kEntryField,
    kComboBox,
    kSpinButton,
    kNotebook,
    kScrollBar,
    kMenu,
    kClient,
};

struct WindowView {
    HWND hwnd = 0;
    HWND parent = 0;
    WindowKind kind = WindowKind::kClient;
    ULONG id = 0;
    ULONG style = 0;
    std::string text;
    LONG x = 0, y = 0, cx = 0, cy = 0;
    bool visible = false;  // its own flag; hidden ancestors hide it in Qt too
    bool enabled = true;
    USHORT check = 0;
    win::presenting::ComboState combo;
    win::presenting::SpinState spin;
    win::presenting::NotebookState notebook;
    win::presenting::MenuState menu;
    win::presenting::ScrollBarState scroll;
    uint64_t generation = 0;            // of a client's backing image
    ULONG frameFlags = 0;               // FCF_… of a frame
    win::presenting::FrameIconId icon;  // a frame's icon
    RECTL insets = {0, 0, 0, 0};        // where a frame's content lies inside it
    HWND ownerFrame = 0;                // the top-level frame of a frame's owner (a dialog's)
    size_t order = 0;                   // among its siblings, topmost first
};

// Every window in tree order: parents before children.
struct LayerSnapshot {
    std::vector<WindowView> windows;
    LONG desktopHeight = 0;
    HWND active = 0;  // the layer's active frame
    HWND focus = 0;   // the layer's focus window
};

LayerSnapshot TakeSnapshot();

// A text that differs whenever anything shown of the window differs.
std::string Fingerprint(const WindowView& view);

}  // namespace velmora::presenter
