// What a presenter reads of the layer's windows, each read on the window's
// own thread.
#include <velmora/win_presenter_contract.h>

#include <algorithm>

#include "layer/frame.h"
#include "layer/menu.h"
#include "layer/notebook.h"
#include "layer/notebook_layout.h"
#include "layer/scroll_bar.h"
#include "layer/spin_button.h"
#include "layer/window_record.h"
#include "on_window_thread.h"

namespace velmora::win::presenting {
namespace {

// Each item is followed directly by its submenu, one level deeper: File with Open and Exit, then
// Edit, gives the levels 0, 1, 1, 0. Order and level together are enough to rebuild the tree.
void Flatten(const std::vector<MenuItem>& items, USHORT level, std::vector<MenuItemState>& out) {
    for (const MenuItem& item : items) {
        out.push_back({item.id, level, item.text, item.style, !(item.attributes & MIA_DISABLED),
                       (item.attributes & MIA_CHECKED) != 0});
        Flatten(item.submenu, level + 1, out);
    }
}

}  // namespace

std::string Text(HWND window) {
    // The text lies in the window record under the lock, not in control data, so it can be read
    // from any thread.
    return TextOf(window);
}

USHORT CheckState(HWND button) {
    // Stays 0 if the window is unknown. The other reads work alike: their result starts out as a
    // default and is returned unchanged when the read cannot run.
    USHORT state = 0;
    OnWindowThread(button, [&] {
        state = static_cast<USHORT>(WinSendMsg(button, BM_QUERYCHECK, 0, 0));
        return true;
    });
    return state;
}

ComboState Combo(HWND comboBox) {
    ComboState state;
    OnWindowThread(comboBox, [&] {
        auto count = static_cast<SHORT>(WinSendMsg(comboBox, LM_QUERYITEMCOUNT, 0, 0));
        for (SHORT i = 0; i < count; ++i) {
            auto length =
                static_cast<SHORT>(WinSendMsg(comboBox, LM_QUERYITEMTEXTLENGTH, MPFROMSHORT(i), 0));
            // One character more than the text, for the terminating null: a text of length 4 is
            // fetched into 5 characters and then cut back to 4, so the null does not become part
            // of the entry.
            std::string text(length + 1, '\0');
            WinSendMsg(comboBox, LM_QUERYITEMTEXT, MPFROM2SHORT(i, length + 1),
                       MPFROMP(text.data()));
            text.resize(length);
            state.entries.push_back(text);
        }
        state.selection =
            static_cast<SHORT>(WinSendMsg(comboBox, LM_QUERYSELECTION, MPFROMSHORT(LIT_FIRST), 0));
        return true;
    });
    return state;
}

SpinState Spin(HWND spinButton) {
    SpinState state;
    OnWindowThread(spinButton, [&] {
        // ControlOf checks the type of the data, so a window of another class gives null and the
        // default state.
        auto* data = ControlOf<SpinButtonData>(spinButton);
        if (data == nullptr) return false;
        state = {data->value, data->lower, data->upper, data->array, TextOf(spinButton)};
        return true;
    });
    return state;
}

NotebookState Notebook(HWND notebook) {
    NotebookState state;
    OnWindowThread(notebook, [&] {
        auto* data = ControlOf<NotebookData>(notebook);
        if (data == nullptr) return false;
        // The pages are copied, so the presenter can go on using the state while the notebook
        // changes on its own thread.
        for (const auto& page : data->pages) {
            state.pages.push_back(
                {page.id, page.style, page.window, page.tabText, page.statusText});
        }
        state.topPage = data->topPage;
        state.majorTab = data->majorTab;
        state.minorTab = data->minorTab;
        state.style = WinQueryWindowULong(notebook, QWL_STYLE);
        // Laid out in the same visit to the thread as the page list, so that tabs, rectangles and
        // pages belong to the same moment.
        NotebookLayout layout = LayOutNotebook(notebook);
        state.pageRect = layout.page;
        state.majorTabs = layout.majorTabs;
        state.minorTabs = layout.minorTabs;
        state.statusLine = layout.statusLine;
        state.pageButtons = layout.pageButtons;
        return true;
    });
    return state;
}

MenuState Menu(HWND menu) {
    MenuState state;
    OnWindowThread(menu, [&] {
        auto* data = ControlOf<MenuData>(menu);
        if (data == nullptr) return false;
        Flatten(data->items, 0, state.items);
        state.poppedUp = data->poppedUp;
        state.popupPosition = data->popupPosition;
        return true;
    });
    return state;
}

ScrollBarState ScrollBar(HWND scrollBar) {
    ScrollBarState state;
    OnWindowThread(scrollBar, [&] {
        auto* data = ControlOf<ScrollBarData>(scrollBar);
        if (data == nullptr) return false;
        state = {data->position, data->first, data->last, data->visible, data->total};
        return true;
    });
    return state;
}

ULONG FrameFlags(HWND frame) {
    ULONG flags = 0;
    OnWindowThread(frame, [&] {
        auto* data = ControlOf<FrameData>(frame);
        flags = data ? data->createFlags : 0;
        return true;
    });
    return flags;
}

FrameIconId FrameIcon(HWND frame) {
    FrameIconId icon;
    OnWindowThread(frame, [&] {
        auto* data = ControlOf<FrameData>(frame);
        // Without an icon the default value is returned, so the caller must look at its first
        // member before using the ids.
        if (data != nullptr && data->hasIcon) icon = {true, data->iconModule, data->iconId};
        return true;
    });
    return icon;
}

RECTL FrameInsets(HWND frame) {
    RECTL insets{0, 0, 0, 0};
    OnWindowThread(frame, [&] {
        auto* data = ControlOf<FrameData>(frame);
        // Calls the layer's function of the same name, which works from the frame's data instead
        // of a handle.
        if (data != nullptr) insets = win::FrameInsets(*data);
        return true;
    });
    return insets;
}

bool SetFrameDecoration(HWND frame, RECTL widths) {
    return OnWindowThread(frame, [&] {
        auto* data = ControlOf<FrameData>(frame);
        if (data == nullptr) return false;
        data->decoration = widths;
        // A dialog's controls placed close to its top may reach under a
        // taller title bar than the layer's own: the frame grows upwards
        // (its lower left corner stays) until they stand below it.
        SWP place{};
        WinQueryWindowPos(frame, &place);
        // The y axis points up, so the room below the title bar ends at height less top width: 200
        // - 30 = 170.
        LONG highest = place.cy - widths.yTop;
        for (HWND child : ChildWindows(frame)) {
            SWP control{};
            USHORT id = WinQueryWindowUShort(child, QWS_ID);
            // These are parts of the frame itself. Counting a title bar that sits at the top would
            // make the frame grow at each call.
            if (id == FID_TITLEBAR || id == FID_MENU || id == FID_CLIENT || id == FID_VERTSCROLL ||
                !WinQueryWindowPos(child, &control)) {
                continue;
            }
            // A control at y 150 with height 25 reaches 175, above the 170 of the example.
            highest = std::max(highest, control.y + control.cy);
        }
        // In the example the frame grows to 175 + 30 = 205. A second call with the same widths
        // finds 205 - 30 = 175, no longer exceeded, so the growth happens once.
        if (highest > place.cy - widths.yTop) {
            // Only SWP_SIZE is given, so the zeros for position and z-order are ignored and the
            // lower left corner stays.
            WinSetWindowPos(frame, 0, 0, 0, place.cx, highest + widths.yTop, SWP_SIZE);
        } else {
            // No size changes on this path and so no WM_SIZE is sent; the new widths need a layout
            // of their own.
            LayoutFrame(frame);
        }
        return true;
    });
}

}  // namespace velmora::win::presenting
