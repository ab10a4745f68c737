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

const MENUTABLE kMenus[] = {
    {kPicturePopupMenu, VELMORA_ROWS(kPictureMenu)},
};

const ACCELTABLEROW kAccelTables[] = {
    {kPicturePopupMenu, VELMORA_ROWS(kPictureKeys)},
};

}  // namespace

const std::span<const MENUTABLE> kAppMenus{kMenus};
const std::span<const ACCELTABLEROW> kAppAccelTables{kAccelTables};

}  // namespace velmora::app
