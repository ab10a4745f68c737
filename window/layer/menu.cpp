/*
 * Keeps each menu as a tree of items attached to its window and answers the MM_ messages by
 * searching that tree by id. WinLoadMenu builds the tree from a resource and attaches it once the
 * window exists; until then MenuProc leaves everything to default processing. Opening a pop-up
 * only records its position and state, and ChooseMenuItem ends it and posts the command to the
 * owner. The searches return pointers into the tree, which hold only until items are added or
 * removed, so each operation searches anew.
 */
#include "menu.h"

#include "frame.h"
#include "resources.h"
#include "text.h"
#include "window_class.h"

namespace velmora::win {
namespace {

// The item with `id` and the items above it, outermost first.
bool FindPath(std::vector<MenuItem>& items, ULONG id, bool includeSubmenus,
              std::vector<MenuItem*>& path) {
    // Depth first, with `path` used as a stack: an item is pushed before it is tested and popped
    // when neither it nor its submenu matches. On failure the path is as it was on entry. For an
    // item two submenus deep it ends with three entries. Where ids repeat, the first in this order
    // wins.
    for (MenuItem& item : items) {
        path.push_back(&item);
        if (item.id == id) return true;
        if (includeSubmenus && FindPath(item.submenu, id, true, path)) return true;
        path.pop_back();
    }
    return false;
}

MenuItem* FindItem(MenuData& menu, ULONG id, bool includeSubmenus) {
    std::vector<MenuItem*> path;
    return FindPath(menu.items, id, includeSubmenus, path) ? path.back() : nullptr;
}

// Builds the item tree from resource rows; false if a row's level does not
// follow a submenu item.
bool BuildItems(const MENUTABLE& table, const ResourceLanguage& language,
                std::vector<MenuItem>& items) {
    // Entry n is the list that takes rows of level n. These are pointers into the tree itself, so
    // they must not outlive a reallocation of the list that holds their item.
    std::vector<std::vector<MenuItem>*> levels{&items};
    for (ULONG i = 0; i < table.cRows; ++i) {
        const MENUROW& row = table.rows[i];
        // A row of level 2 straight after a plain row of level 1 finds only two lists and is
        // refused.
        if (row.level >= levels.size()) return false;
        // This only ever shrinks. Dropping the deeper lists before the push below is what keeps
        // the pointers valid: growing `siblings` may move its items and with them their submenus.
        levels.resize(row.level + 1u);
        auto& siblings = *levels.back();
        siblings.push_back({row.id,
                            row.pszText ? language.Shown(row.pszText) : "",
                            row.afStyle,
                            row.afAttribute,
                            {}});
        if (row.afStyle & MIS_SUBMENU) levels.push_back(&siblings.back().submenu);
    }
    return true;
}

}  // namespace

bool MenuCommandEnabled(HWND menu, ULONG id) {
    auto* data = ControlOf<MenuData>(menu);
    if (data == nullptr) return true;
    std::vector<MenuItem*> path;
    // An id the menu does not hold counts as enabled, so callers that need the item must look for
    // it themselves, as ChooseMenuItem does.
    if (!FindPath(data->items, id, true, path)) return true;
    // The whole path counts: an enabled item inside a disabled submenu cannot be chosen.
    for (MenuItem* item : path) {
        if (item->attributes & MIA_DISABLED) return false;
    }
    return true;
}

bool ChooseMenuItem(HWND menu, ULONG id) {
    auto* data = ControlOf<MenuData>(menu);
    if (data == nullptr || !MenuCommandEnabled(menu, id)) return false;
    MenuItem* item = FindItem(*data, id, true);
    if (item == nullptr || (item->style & (MIS_SUBMENU | MIS_SEPARATOR))) return false;
    data->poppedUp = false;
    // For a menu bar the owner is the frame, whose FrameProc passes the command on to the client.
    return WinPostMsg(WinQueryWindow(menu, QW_OWNER), WM_COMMAND, MPFROMSHORT(id),
                      MPFROM2SHORT(CMDSRC_MENU, FALSE)) != FALSE;
}

MRESULT MenuProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    auto* data = ControlOf<MenuData>(hwnd);
    if (data == nullptr) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    switch (msg) {
        case MM_SETITEMATTR: {
            MenuItem* item = FindItem(*data, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0);
            if (item == nullptr) return MRFROMLONG(FALSE);
            USHORT mask = SHORT1FROMMP(mp2);
            // Only the bits in the mask change: attributes 5 with mask 4 and value 0 become 1.
            item->attributes = (item->attributes & ~mask) | (SHORT2FROMMP(mp2) & mask);
            return MRFROMLONG(TRUE);
        }
        case MM_QUERYITEMATTR: {
            MenuItem* item = FindItem(*data, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0);
            return item ? MRFROMSHORT(item->attributes & SHORT1FROMMP(mp2)) : 0;
        }
        case MM_QUERYITEMTEXT: {
            // The submenus are always searched here, because the upper half of mp1 holds the
            // buffer size and not the flag used by the attribute messages.
            MenuItem* item = FindItem(*data, SHORT1FROMMP(mp1), true);
            auto* buffer = reinterpret_cast<char*>(mp2);
            return MRFROMLONG(CopyText(item ? item->text : "", SHORT2FROMMP(mp1), buffer));
        }
        case MM_SETITEMTEXT: {
            MenuItem* item = FindItem(*data, SHORT1FROMMP(mp1), true);
            if (item == nullptr || mp2 == 0) return MRFROMLONG(FALSE);
            item->text = reinterpret_cast<PCSZ>(mp2);
            return MRFROMLONG(TRUE);
        }
        case MM_QUERYITEMCOUNT:
            // Counts the top level only, not the items in submenus.
            return MRFROMSHORT(data->items.size());
        case MM_DELETEITEM: {
            std::vector<MenuItem*> path;
            if (!FindPath(data->items, SHORT1FROMMP(mp1), SHORT2FROMMP(mp1) != 0, path)) return 0;
            // The entry before the last is the submenu item that holds the one to delete; a path
            // of one entry means the top level.
            auto& siblings = path.size() > 1 ? path[path.size() - 2]->submenu : data->items;
            // The pointer's distance from the start of the list is the item's index. Erasing it
            // removes its whole submenu too.
            siblings.erase(siblings.begin() + (path.back() - siblings.data()));
            return MRFROMSHORT(siblings.size());
        }
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace velmora::win

using namespace velmora::win;

VELMORA_EXPORT HWND WinLoadMenu(HWND hwndFrame, HMODULE hmod, ULONG idMenu) {
    ResourceLanguage language;
    const MENUTABLE* table = FindMenuResource(hmod, idMenu, &language);
    auto data = std::make_unique<MenuData>();
    // The tree is complete before any window is created, so a missing or malformed resource leaves
    // nothing to undo.
    if (table == nullptr || !BuildItems(*table, language, data->items)) return 0;
    // Loaded for a frame it becomes the menu bar; for any other window a
    // pop-up menu, hidden until WinPopupMenu opens it.
    bool menuBar = IsOfClass(hwndFrame, WC_FRAME);
    HWND menu = WinCreateWindow(hwndFrame, WC_MENU, "", menuBar ? WS_VISIBLE : 0, 0, 0, 0, 0,
                                hwndFrame, HWND_TOP, menuBar ? FID_MENU : idMenu, nullptr, nullptr);
    if (menu != 0) SetControlData(menu, std::move(data));
    // The client must give up the height that the new menu bar takes.
    if (menuBar) LayoutFrame(hwndFrame);
    return menu;
}

VELMORA_EXPORT BOOL WinPopupMenu(HWND hwndParent, HWND hwndOwner, HWND hwndMenu, LONG x, LONG y,
                                 LONG /*idItem*/, ULONG /*fs*/) {
    auto* data = ControlOf<MenuData>(hwndMenu);
    if (data == nullptr || !FindWindow(hwndParent)) return FALSE;
    POINTL position{x, y};
    // The position is kept in desktop coordinates, so it no longer depends on the parent.
    WinMapWindowPoints(hwndParent, HWND_DESKTOP, &position, 1);
    data->popupPosition = position;
    data->poppedUp = true;
    // The owner set here is the window that ChooseMenuItem posts the command to.
    WinSetOwner(hwndMenu, hwndOwner);
    return TRUE;
}
