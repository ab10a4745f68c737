// Push buttons, check boxes and radio buttons.
#include <algorithm>

#include "controls.h"
#include "window_class.h"
#include "window_record.h"

namespace velmora::win {
namespace {

struct ButtonData : ControlData {
    USHORT checked = 0;
};

// The button kind is a value within the primary style bits, not a flag, so it is compared for
// equality after masking.
ULONG Kind(HWND hwnd) {
    return WinQueryWindowULong(hwnd, QWL_STYLE) & BS_PRIMARYSTYLES;
}

bool IsRadio(HWND hwnd) {
    ULONG kind = Kind(hwnd);
    return kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON;
}

// The siblings of the button's group: from the nearest control with
// WS_GROUP at or before it, in creation order, up to the next WS_GROUP.
std::vector<HWND> GroupOf(HWND button) {
    auto lock = WindowLock();
    Window* self = FindLocked(button);
    Window* parent = self ? FindLocked(self->parent) : nullptr;
    if (parent == nullptr) return {};
    std::vector<Window*> siblings;
    for (HWND child : parent->children) {
        if (Window* window = FindLocked(child)) siblings.push_back(window);
    }
    // The child list's order can differ from creation order, so siblings are sorted by serial
    // before the group is cut out.
    std::sort(siblings.begin(), siblings.end(),
              [](Window* a, Window* b) { return a->serial < b->serial; });
    auto at = std::find(siblings.begin(), siblings.end(), self);
    // Walks back to the group's start, or to the first sibling if none has WS_GROUP. With A
    // (WS_GROUP), B, C, D (WS_GROUP), asking for B gives A, B, C, and asking for D starts at D.
    auto first = at;
    while (first != siblings.begin() && !((*first)->style & WS_GROUP)) --first;
    std::vector<HWND> group;
    for (auto it = first; it != siblings.end(); ++it) {
        if (it != first && ((*it)->style & WS_GROUP)) break;
        group.push_back((*it)->handle);
    }
    return group;
}

void SetCheck(HWND button, USHORT state) {
    if (auto* data = ControlOf<ButtonData>(button)) data->checked = state;
}

// A push button posts WM_COMMAND to its owner and returns without BN_CLICKED. The other kinds
// notify the owner after their state has changed, so the owner can query the new state.
void Click(HWND button) {
    switch (Kind(button)) {
        case BS_PUSHBUTTON:
            WinPostMsg(WinQueryWindow(button, QW_OWNER), WM_COMMAND,
                       MPFROMSHORT(WinQueryWindowUShort(button, QWS_ID)),
                       MPFROM2SHORT(CMDSRC_PUSHBUTTON, FALSE));
            return;
        case BS_AUTOCHECKBOX:
            if (auto* data = ControlOf<ButtonData>(button)) data->checked = data->checked ? 0 : 1;
            break;
        case BS_AUTORADIOBUTTON:
            // Only automatic radio buttons are cleared; other controls in the group keep their
            // state.
            for (HWND member : GroupOf(button)) {
                if (member != button && Kind(member) == BS_AUTORADIOBUTTON) SetCheck(member, 0);
            }
            SetCheck(button, 1);
            break;
        // Kinds that are not automatic keep their check state here; it changes through
        // BM_SETCHECK.
        default:
            break;
    }
    NotifyOwner(button, BN_CLICKED);
}

}  // namespace

MRESULT ButtonProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_CREATE:
            SetControlData(hwnd, std::make_unique<ButtonData>());
            return 0;
        case BM_CLICK:
            Click(hwnd);
            return 0;
        case BM_QUERYCHECK: {
            auto* data = ControlOf<ButtonData>(hwnd);
            return data ? MRFROMSHORT(data->checked) : 0;
        }
        case BM_SETCHECK: {
            auto* data = ControlOf<ButtonData>(hwnd);
            if (data == nullptr) return 0;
            USHORT previous = data->checked;
            data->checked = SHORT1FROMMP(mp1);
            return MRFROMSHORT(previous);
        }
        // The index counts radio buttons only: in a group of a text, an unchecked radio and a
        // checked radio, the answer is 1. With none checked, or when asked of another kind of
        // button, it is -1, packed as 0xFFFF in the low word.
        case BM_QUERYCHECKINDEX: {
            if (!IsRadio(hwnd)) return MRFROMSHORT(-1);
            SHORT index = 0;
            for (HWND member : GroupOf(hwnd)) {
                if (!IsRadio(member)) continue;
                if (auto* data = ControlOf<ButtonData>(member); data && data->checked) {
                    return MRFROMSHORT(index);
                }
                ++index;
            }
            return MRFROMSHORT(-1);
        }
        case BM_SETDEFAULT: {
            ULONG style = WinQueryWindowULong(hwnd, QWL_STYLE);
            // Changes this button's style bit alone; a previous default button is not cleared.
            WinSetWindowULong(hwnd, QWL_STYLE, mp1 ? style | BS_DEFAULT : style & ~BS_DEFAULT);
            return MRFROMLONG(TRUE);
        }
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace velmora::win
