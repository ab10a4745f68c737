// Menus: menu bars, pop-up menus and their submenus, kept as one item tree
// per menu window.
#pragma once

#include <velmora/win.h>

#include <string>
#include <vector>

#include "window_record.h"

namespace velmora::win {

struct MenuItem {
    ULONG id = 0;
    std::string text;
    ULONG style = 0;
    ULONG attributes = 0;
    std::vector<MenuItem> submenu;
};

struct MenuData : ControlData {
    std::vector<MenuItem> items;
    bool poppedUp = false;  // opened by WinPopupMenu and not yet ended
    POINTL popupPosition = {0, 0};
};

// False when the menu has the command and it, or a submenu holding it, is
// disabled: such a command cannot be chosen.
bool MenuCommandEnabled(HWND menu, ULONG id);

// Chooses an item as the user would: posts its WM_COMMAND to the menu's
// owner and closes a pop-up. False for a missing, disabled or submenu item.
bool ChooseMenuItem(HWND menu, ULONG id);

}  // namespace velmora::win
