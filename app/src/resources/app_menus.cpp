// velmora's menus and accelerator tables (the picture and thumbnail
// windows add theirs here).
#include "app_tables.h"
#include "resource_ids.h"

namespace velmora::app {

namespace {

// The picture window's pop-up menu ("倍" = times).
const MENUROW kPictureMenu[] = {
    {0, kPictureSizeMenu, "Si~ze", MIS_TEXT | MIS_SUBMENU, 0},
    {1, kPictureDouble, "~2倍\tCtrl+2", MIS_TEXT, 0},
    {1, kPictureActual, "~1倍\tCtrl+1", MIS_TEXT, 0},
    {1, kPictureHalf, "1/2倍(~H)\tCtrl+H", MIS_TEXT, 0},
    {0, 0, "", MIS_SEPARATOR, 0},
    {0, kPictureCopy, "~Copy\tCtrl+Insert", MIS_TEXT, 0},
    {0, 0, "", MIS_SEPARATOR, 0},
    {0, kPictureInformation, "~Information\tCtrl+I", MIS_TEXT, 0},
    {0, 0, "", MIS_SEPARATOR, 0},
    {0, kPictureSave, "~Save\tCtrl+S", MIS_TEXT, 0},
    {0, kPictureClose, "~Close\tCtrl+C", MIS_TEXT, 0},
};

// An AF_CHAR entry matches the exact character, so each letter needs two rows, one per case; with
// 'h' left out, Ctrl+H would depend on Shift or Caps Lock. Digits have no case and take one row.
// Insert yields no character, so it is given as a virtual key. Each row repeats the command id of
// its menu row, so key and menu choice arrive as the same command.
const ACCEL kPictureKeys[] = {
    {AF_CHAR | AF_CONTROL, '2', kPictureDouble},
    {AF_CHAR | AF_CONTROL, '1', kPictureActual},
    {AF_CHAR | AF_CONTROL, 'H', kPictureHalf},
    {AF_CHAR | AF_CONTROL, 'h', kPictureHalf},
    {AF_VIRTUALKEY | AF_CONTROL, VK_INSERT, kPictureCopy},
    {AF_CHAR | AF_CONTROL, 'I', kPictureInformation},
    {AF_CHAR | AF_CONTROL, 'i', kPictureInformation},
    {AF_CHAR | AF_CONTROL, 'S', kPictureSave},
    {AF_CHAR | AF_CONTROL, 's', kPictureSave},
    {AF_CHAR | AF_CONTROL, 'C', kPictureClose},
    {AF_CHAR | AF_CONTROL, 'c', kPictureClose},
};

// Thumbnail window: menu bar and keys of frame id 3.
const MENUROW kThumbnailMenu[] = {
    {0, kThumbImageMenu, "~Image", MIS_TEXT | MIS_SUBMENU, 0},
    {1, kThumbSaveMenu, "~Save", MIS_TEXT | MIS_SUBMENU, 0},
    {2, kThumbSaveAll, "~All", MIS_TEXT, 0},
    {2, kThumbSaveSelected, "~Selected\tCtrl+S", MIS_TEXT, 0},
    {1, kThumbViewMenu, "~View", MIS_TEXT | MIS_SUBMENU, 0},
    {2, kThumbViewAll, "~All", MIS_TEXT, 0},
    {2, kThumbViewSelected, "~Selected\tCtrl+V", MIS_TEXT, 0},
    {1, kThumbSelectMenu, "Se~lect", MIS_TEXT | MIS_SUBMENU, 0},
    {2, kThumbSelectAll, "~All select\tCtrl+/", MIS_TEXT, 0},
    {2, kThumbDeselectAll, "All ~deselect\tCtrl+\\", MIS_TEXT, 0},
    {1, 0, "", MIS_SEPARATOR, 0},
    {1, kThumbClose, "~Close\tCtrl+C", MIS_TEXT, 0},
};

// Save and View have keys for their "Selected" commands alone; the two "~All" rows are reached
// through the menu. '/' and '\\' (one backslash) have no case, so one row each is enough.
const ACCEL kThumbnailKeys[] = {
    {AF_CHAR | AF_CONTROL, 'S', kThumbSaveSelected},
    {AF_CHAR | AF_CONTROL, 's', kThumbSaveSelected},
    {AF_CHAR | AF_CONTROL, 'V', kThumbViewSelected},
    {AF_CHAR | AF_CONTROL, 'v', kThumbViewSelected},
    {AF_CHAR | AF_CONTROL, '/', kThumbSelectAll},
    {AF_CHAR | AF_CONTROL, '\\', kThumbDeselectAll},
    {AF_CHAR | AF_CONTROL, 'C', kThumbClose},
    {AF_CHAR | AF_CONTROL, 'c', kThumbClose},
};

// Each row ties an id to one menu. A menu array that is not listed here never reaches the resource
// set.
const MENUTABLE kMenus[] = {
    {kThumbnailFrameId, VELMORA_ROWS(kThumbnailMenu)},
    {kPicturePopupMenu, VELMORA_ROWS(kPictureMenu)},
};

// The ids are the same two as in kMenus, 3 and 513, so a window finds its menu and its keys under
// one number. Change them together.
const ACCELTABLEROW kAccelTables[] = {
    {kThumbnailFrameId, VELMORA_ROWS(kThumbnailKeys)},
    {kPicturePopupMenu, VELMORA_ROWS(kPictureKeys)},
};

}  // namespace

// The span copies nothing: it points at the static array and takes its length from it, so a new
// row needs no count changed.
const std::span<const MENUTABLE> kAppMenus{kMenus};
const std::span<const ACCELTABLEROW> kAppAccelTables{kAccelTables};

}  // namespace velmora::app
