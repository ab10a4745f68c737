/*
 * Finds where a key press takes the focus in a dialog and moves it there. Each move starts from a
 * fresh list of the controls in template order, numbered by group. Tab keys go through
 * DialogTabStop, which only computes a target, and MoveToTabStop, which handles running off the
 * end; arrows stay within one group. The list holds handles and copied styles rather than Window
 * pointers, so the window lock is released before any message is sent.
 */
#include "dialog_keys.h"

#include <algorithm>
#include <vector>

#include "window_class.h"
#include "window_record.h"

namespace velmora::win {
namespace {

struct Control {
    HWND hwnd;
    ULONG style;
    size_t group;  // the groups count up from WS_GROUP to WS_GROUP
};

// The dialog's controls in template order with the group each is in.
std::vector<Control> ControlsOf(HWND dialog) {
    std::vector<std::pair<unsigned long, Control>> found;
    {
        auto lock = WindowLock();
        Window* window = FindLocked(dialog);
        if (window == nullptr) return {};
        for (HWND child : window->children) {
            if (Window* control = FindLocked(child)) {
                found.push_back({control->serial, Control{child, control->style, 0}});
            }
        }
    }
    // Sorted by serial because the order of `children` need not be the template's.
    std::sort(found.begin(), found.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
    std::vector<Control> controls;
    size_t group = 0;
    for (auto& [serial, control] : found) {
        // A WS_GROUP on the very first control opens no extra group: controls marked group, none,
        // group, none get 0, 0, 1, 1.
        if ((control.style & WS_GROUP) && !controls.empty()) ++group;
        control.group = group;
        controls.push_back(control);
    }
    return controls;
}

bool Usable(const Control& control) {
    return WinIsWindowVisible(control.hwnd) && WinIsWindowEnabled(control.hwnd);
}

bool IsRadio(const Control& control) {
    ULONG kind = control.style & BS_PRIMARYSTYLES;
    return IsOfClass(control.hwnd, WC_BUTTON) &&
           (kind == BS_RADIOBUTTON || kind == BS_AUTORADIOBUTTON);
}

bool IsChecked(const Control& control) {
    return SHORT1FROMMR(WinSendMsg(control.hwnd, BM_QUERYCHECK, 0, 0)) != 0;
}

// Index of each tab stop in `controls`, in order.
std::vector<size_t> TabStops(const std::vector<Control>& controls) {
    std::vector<size_t> stops;
    for (size_t i = 0; i < controls.size(); ++i) {
        const Control& control = controls[i];
        // Hidden and disabled controls are left out here, so Tab passes over them.
        if (!(control.style & WS_TABSTOP) || !Usable(control)) continue;
        if (!IsRadio(control)) {
            stops.push_back(i);
            continue;
        }
        // A second radio button with WS_TABSTOP in the same group adds no further stop.
        bool groupHasStop = std::any_of(stops.begin(), stops.end(), [&](size_t stop) {
            return controls[stop].group == control.group && IsRadio(controls[stop]);
        });
        if (groupHasStop) continue;
        // The checked button stands in even without WS_TABSTOP of its own: with radio buttons 2 to
        // 4, the style on 2 and the check on 4, the stop is 4.
        size_t stop = i;
        for (size_t k = 0; k < controls.size(); ++k) {
            if (controls[k].group == control.group && IsRadio(controls[k]) && Usable(controls[k]) &&
                IsChecked(controls[k])) {
                stop = k;
                break;
            }
        }
        stops.push_back(stop);
    }
    // Standing in can break the order: if radio button 2 gave stop 5 and an entry field at 3
    // followed, the list reads 5, 3. DialogTabStop needs it ascending.
    std::sort(stops.begin(), stops.end());
    return stops;
}

// Arrows go round the buttons of the focus's group; an auto radio button
// they reach is checked, as a click would check it.
bool MoveInGroup(HWND dialog, HWND from, bool forward) {
    std::vector<Control> controls = ControlsOf(dialog);
    auto at = std::find_if(controls.begin(), controls.end(),
                           [&](const Control& control) { return control.hwnd == from; });
    // False leaves the arrow key unclaimed when the focus is not on a button.
    if (at == controls.end() || !IsOfClass(from, WC_BUTTON)) return false;
    std::vector<const Control*> members;
    for (const Control& control : controls) {
        // The focus's own button stays in even if it is no longer usable, so the search for it
        // below always succeeds.
        if (control.group == at->group && IsOfClass(control.hwnd, WC_BUTTON) &&
            (control.hwnd == from || Usable(control))) {
            // These point into `controls`, which must not change while `members` is in use.
            members.push_back(&control);
        }
    }
    auto self = std::find(members.begin(), members.end(), &*at);
    size_t index = static_cast<size_t>(self - members.begin());
    size_t count = members.size();
    // Adding count - 1 steps back without going below zero: with 3 members, back from 0 is (0 + 2)
    // % 3 = 2, and forward from 2 is 0.
    const Control& to = *members[(index + (forward ? 1 : count - 1)) % count];
    // A button alone in its group still claims the key but is not clicked.
    if (to.hwnd == from) return true;
    WinSetFocus(HWND_DESKTOP, to.hwnd);
    if ((to.style & BS_PRIMARYSTYLES) == BS_AUTORADIOBUTTON) WinSendMsg(to.hwnd, BM_CLICK, 0, 0);
    return true;
}

// Tab past the last stop of a notebook page goes to the notebook (its
// tabs); in any other dialog it comes round to the first.
void MoveToTabStop(HWND dialog, HWND from, bool forward) {
    HWND to = DialogTabStop(dialog, from, forward);
    HWND parent = WinQueryWindow(dialog, QW_PARENT);
    if (to == 0 && IsOfClass(parent, WC_NOTEBOOK)) to = parent;
    // Starting again from 0 gives the first stop going forward and the last going back.
    if (to == 0) to = DialogTabStop(dialog, 0, forward);
    if (to != 0) WinSetFocus(HWND_DESKTOP, to);
}

}  // namespace

HWND DialogTabStop(HWND dialog, HWND from, bool forward) {
    std::vector<Control> controls = ControlsOf(dialog);
    std::vector<size_t> stops = TabStops(controls);
    if (stops.empty()) return 0;
    auto at = std::find_if(controls.begin(), controls.end(),
                           [&](const Control& control) { return control.hwnd == from; });
    // An unknown `from` is treated like 0.
    if (at == controls.end()) return controls[forward ? stops.front() : stops.back()].hwnd;
    // A position among all controls, not among the stops, so a focus that is no stop still has
    // neighbours: with stops 1 and 4 and the focus at 3, forward gives 4 and back gives 1.
    size_t here = static_cast<size_t>(at - controls.begin());
    // The stop of the focus's own radio group is where the focus already is.
    auto sameGroup = [&](size_t stop) {
        // With the focus on radio button 2 and its group's stop at 4, Tab goes on past 4 instead
        // of landing in the same group.
        return IsRadio(*at) && IsRadio(controls[stop]) && controls[stop].group == at->group;
    };
    if (forward) {
        for (size_t stop : stops) {
            if (stop > here && !sameGroup(stop)) return controls[stop].hwnd;
        }
    } else {
        for (auto stop = stops.rbegin(); stop != stops.rend(); ++stop) {
            if (*stop < here && !sameGroup(*stop)) return controls[*stop].hwnd;
        }
    }
    return 0;
}

bool MoveByKey(HWND dialog, USHORT virtualKey, USHORT flags) {
    if (flags & (KC_ALT | KC_CTRL)) return false;
    HWND focus = WinQueryFocus(HWND_DESKTOP);
    // Only a direct child counts. With the focus anywhere else, Tab starts from the first or last
    // stop and the arrows are not taken.
    bool within = focus != 0 && WinQueryWindow(focus, QW_PARENT) == dialog;
    switch (virtualKey) {
        case VK_TAB:
        case VK_BACKTAB: {
            bool forward = virtualKey == VK_TAB && !(flags & KC_SHIFT);
            MoveToTabStop(dialog, within ? focus : 0, forward);
            // Tab is claimed even when there is no stop to go to.
            return true;
        }
        case VK_UP:
        case VK_LEFT:
        case VK_DOWN:
        case VK_RIGHT:
            return within &&
                   MoveInGroup(dialog, focus, virtualKey == VK_DOWN || virtualKey == VK_RIGHT);
        default:
            return false;
    }
}

}  // namespace velmora::win
