/*
 * Walks the window tree depth first from the desktop and the object window and records each window
 * as one entry of a flat list. A window's class, and for some classes its style, decides its kind,
 * and the kind decides which control state is read besides the common fields. The second half
 * turns one entry into text, so that two readings can be compared as strings. A field added to the
 * entry has to be written there too, or a change in it alone goes unnoticed.
 */
#include "layer_snapshot.h"

#include <velmora/win_presenter_contract.h>

#include <sstream>

namespace velmora::presenter {
namespace {

WindowKind KindOf(HWND hwnd, ULONG style) {
    char name[64] = "";
    // The name starts out empty, so a query that writes nothing leaves the window a plain client.
    WinQueryClassName(hwnd, sizeof name, name);
    std::string className = name;
    if (className == "#1") return WindowKind::kFrame;
    if (className == "#2") return WindowKind::kComboBox;
    if (className == "#4") return WindowKind::kMenu;
    if (className == "#6") return WindowKind::kEntryField;
    if (className == "#8") return WindowKind::kScrollBar;
    if (className == "#9") return WindowKind::kTitleBar;
    if (className == "#32") return WindowKind::kSpinButton;
    if (className == "#40") return WindowKind::kNotebook;
    if (className == "#5") {
        // Only the low four bits are compared, so style flags above them do not hide a group box.
        return (style & 0x000F) == SS_GROUPBOX ? WindowKind::kGroupBox : WindowKind::kStatic;
    }
    if (className == "#3") {
        switch (style & BS_PRIMARYSTYLES) {
            case BS_CHECKBOX:
            case BS_AUTOCHECKBOX:
                return WindowKind::kCheckBox;
            case BS_RADIOBUTTON:
            case BS_AUTORADIOBUTTON:
                return WindowKind::kRadioButton;
            default:
                return WindowKind::kPushButton;
        }
    }
    return WindowKind::kClient;
}

// The desktop's child that holds the window; 0 for none.
HWND TopLevelFrameOf(HWND window) {
    // Climbs until the parent is the desktop: from a button through its dialog's client to the
    // dialog's frame, which is returned. A window of 0, a root itself or one under the object
    // window ends the loop and gives 0.
    for (HWND hwnd = window; hwnd > HWND_OBJECT;) {
        HWND parent = WinQueryWindow(hwnd, QW_PARENT);
        if (parent == HWND_DESKTOP) return hwnd;
        hwnd = parent;
    }
    return 0;
}

void Read(HWND hwnd, HWND parent, size_t order, LayerSnapshot& snapshot) {
    namespace presenting = win::presenting;
    WindowView view;
    view.hwnd = hwnd;
    view.parent = parent;
    view.order = order;
    view.style = WinQueryWindowULong(hwnd, QWL_STYLE);
    view.id = WinQueryWindowUShort(hwnd, QWS_ID);
    view.kind = KindOf(hwnd, view.style);
    view.text = presenting::Text(hwnd);
    SWP swp{};
    WinQueryWindowPos(hwnd, &swp);
    view.x = swp.x;
    view.y = swp.y;
    view.cx = swp.cx;
    view.cy = swp.cy;
    view.visible = (view.style & WS_VISIBLE) != 0;
    view.enabled = WinIsWindowEnabled(hwnd) != FALSE;
    switch (view.kind) {
        case WindowKind::kFrame:
            view.frameFlags = presenting::FrameFlags(hwnd);
            view.icon = presenting::FrameIcon(hwnd);
            view.insets = presenting::FrameInsets(hwnd);
            view.ownerFrame = TopLevelFrameOf(WinQueryWindow(hwnd, QW_OWNER));
            // The climb starts at the owner itself, so an owner inside this frame leads back to
            // the frame, which must not count as its own owner.
            if (view.ownerFrame == hwnd) view.ownerFrame = 0;
            break;
        case WindowKind::kCheckBox:
        case WindowKind::kRadioButton:
            view.check = presenting::CheckState(hwnd);
            break;
        case WindowKind::kComboBox:
            view.combo = presenting::Combo(hwnd);
            break;
        case WindowKind::kSpinButton:
            view.spin = presenting::Spin(hwnd);
            break;
        case WindowKind::kNotebook:
            view.notebook = presenting::Notebook(hwnd);
            break;
        case WindowKind::kMenu:
            view.menu = presenting::Menu(hwnd);
            break;
        case WindowKind::kScrollBar:
            view.scroll = presenting::ScrollBar(hwnd);
            break;
        case WindowKind::kClient:
            // Only the number is kept, not the image; a new number is enough to make the
            // fingerprint differ.
            view.generation = win::BackingGeneration(hwnd);
            break;
        default:
            break;
    }
    // Pushed before the children are read, which puts parents first in the list. The view is moved
    // from here on, and the recursion may reallocate the vector, so no reference to an entry may
    // be held across it.
    snapshot.windows.push_back(std::move(view));
    size_t childOrder = 0;
    for (HWND child : win::ChildWindows(hwnd)) Read(child, hwnd, childOrder++, snapshot);
}

}  // namespace

LayerSnapshot TakeSnapshot() {
    LayerSnapshot snapshot;
    snapshot.desktopHeight = WinQuerySysValue(HWND_DESKTOP, SV_CYSCREEN);
    snapshot.active = WinQueryActiveWindow(HWND_DESKTOP);
    snapshot.focus = WinQueryFocus(HWND_DESKTOP);
    // Order starts again at 0 under each root; the parent field tells the two groups of top
    // windows apart.
    for (HWND root : {HWND_DESKTOP, HWND_OBJECT}) {
        size_t order = 0;
        for (HWND top : win::ChildWindows(root)) Read(top, root, order++, snapshot);
    }
    return snapshot;
}

// The order among siblings is part of the text, so restacking two windows counts as a change even
// when nothing else about them differs. The two flags stand side by side as single digits: 10 is a
// visible but disabled window.
std::string Fingerprint(const WindowView& v) {
    std::ostringstream out;
    out << v.parent << '|' << int(v.kind) << '|' << v.id << '|' << v.style << '|' << v.text << '|'
        << v.x << ',' << v.y << ',' << v.cx << ',' << v.cy << '|' << v.visible << v.enabled << '|'
        << v.frameFlags << '|' << v.insets.xLeft << ',' << v.insets.yBottom << ','
        << v.insets.xRight << ',' << v.insets.yTop << ',' << v.ownerFrame << '|' << v.icon.found
        << v.icon.hmod << ',' << v.icon.id << '|' << v.check << '|' << v.generation << '|'
        << v.order << '|' << v.combo.selection;
    // The control character keeps entries apart, so a list of "ab" and a list of "a" and "b" give
    // different texts.
    for (const auto& entry : v.combo.entries) out << '\x1f' << entry;
    out << '|' << v.spin.value << ',' << v.spin.lower << ',' << v.spin.upper << ',' << v.spin.shown;
    for (const auto& entry : v.spin.array) out << '\x1f' << entry;
    out << '|' << v.notebook.topPage << ',' << v.notebook.majorTab.cx << ','
        << v.notebook.majorTab.cy;
    for (const auto& page : v.notebook.pages) {
        out << '\x1f' << page.id << ',' << page.window << ',' << page.tabText << ','
            << page.statusText;
    }
    out << '|' << v.menu.poppedUp << ',' << v.menu.popupPosition.x << ',' << v.menu.popupPosition.y;
    for (const auto& item : v.menu.items) {
        out << '\x1f' << item.id << ',' << item.level << ',' << item.text << ',' << item.style
            << ',' << item.enabled << item.checked;
    }
    out << '|' << v.scroll.position << ',' << v.scroll.first << ',' << v.scroll.last << ','
        << v.scroll.visible << ',' << v.scroll.total;
    return out.str();
}

}  // namespace velmora::presenter
