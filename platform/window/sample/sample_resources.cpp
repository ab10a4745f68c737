// The sample program's resources, in the form of a resource script.
#include "sample_ids.h"

namespace velmora::sample {
namespace {

// Declares the sample's dialogs, menus, accelerator keys and strings as constant tables. Rows form
// a table for each dialog, menu or key set; those are listed with their ids in kDialogs, kMenus
// and kAccelTables, and kResources gathers the lists with kStrings for the registration at the
// end. Nothing runs here: the ids from sample_ids.h are the link to the code that handles the
// controls and commands.
constexpr ULONG kVisible = WS_VISIBLE;
constexpr ULONG kTab = WS_VISIBLE | WS_TABSTOP;

// The port buttons have consecutive ids, so kCom1 + 2 is COM3 and the two ids after kCom1 + 1 must
// stay free for them. WS_GROUP on COM1 opens the radio group and WS_GROUP on Start ends it;
// without the latter the push buttons would belong to the group. Only the first radio button is a
// tab stop, as the arrow keys move within a group.
const DLGITEMROW kCameraPageItems[] = {
    {WC_STATIC, kTitle, "Velmora サンプル", 0, 124, 220, 26,
     kVisible | SS_TEXT | DT_CENTER | DT_VCENTER},
    {WC_STATIC, 263, "Digital Camera", 24, 98, 100, 20, kVisible | SS_TEXT},
    {WC_COMBOBOX, kCameraList, "", 34, 40, 150, 60, kTab | WS_GROUP | CBS_DROPDOWNLIST},
    {WC_STATIC, kPortGroup, "Serial Port", 47, 38, 124, 44, kVisible | SS_GROUPBOX},
    {WC_BUTTON, kCom1, "COM~1", 66, 58, 40, 10, kTab | WS_GROUP | BS_AUTORADIOBUTTON},
    {WC_BUTTON, kCom1 + 1, "COM~2", 66, 42, 40, 10, kVisible | BS_AUTORADIOBUTTON},
    {WC_BUTTON, kCom1 + 2, "COM~3", 112, 58, 40, 10, kVisible | BS_AUTORADIOBUTTON},
    {WC_BUTTON, kCom1 + 3, "COM~4", 112, 42, 40, 10, kVisible | BS_AUTORADIOBUTTON},
    {WC_BUTTON, kStart, "~Start", 30, 8, 64, 18, kTab | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT},
    {WC_BUTTON, kEnd, "~End", 126, 8, 64, 18, kTab | BS_PUSHBUTTON},
};

const DLGITEMROW kOptionsPageItems[] = {
    {WC_STATIC, kFormatGroup, "BMP ファイル・フォーマット", 20, 8, 178, 40, kVisible | SS_GROUPBOX},
    {WC_BUTTON, kOwnFormat, "Linux 固有フォーマット(~O)", 45, 26, 128, 10,
     kTab | WS_GROUP | BS_AUTORADIOBUTTON},
    {WC_BUTTON, kSharedFormat, "Linux, Win 共用フォーマット(~C)", 45, 14, 128, 10,
     kVisible | BS_AUTORADIOBUTTON},
};

// Unlike the radio buttons, the two check boxes are independent choices, so both are tab stops.
const DLGITEMROW kFileSettingItems[] = {
    {WC_STATIC, 1030, "ファイル :", 35, 110, 41, 10, kVisible | SS_TEXT},
    {WC_ENTRYFIELD, kTemplate, "", 81, 110, 52, 12, kTab | ES_MARGIN},
    {WC_STATIC, 1032, ".BMP", 137, 110, 20, 10, kVisible | SS_TEXT},
    {WC_STATIC, 1033, "Index", 183, 110, 29, 10, kVisible | SS_TEXT},
    {WC_SPINBUTTON, kIndex, "", 216, 110, 48, 14, kTab | SPBS_NUMERICONLY | SPBS_MASTER},
    {WC_STATIC, 1035, "Options", 60, 38, 180, 56, kVisible | SS_GROUPBOX},
    {WC_BUTTON, kOverwrite, "ファイルの上書き(~V)", 85, 74, 130, 10,
     kTab | WS_GROUP | BS_AUTOCHECKBOX},
    {WC_BUTTON, kSkip, "Indexの自動スキップ(~S)", 85, 52, 130, 10, kTab | BS_AUTOCHECKBOX},
    {WC_BUTTON, kOk, "~OK", 60, 10, 60, 20, kTab | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT},
    {WC_BUTTON, kCancel, "~Cancel", 180, 10, 60, 20, kTab | BS_PUSHBUTTON},
};

// The two notebook pages have no style or frame flags of their own; only File Setting is a framed
// dialog with a title bar.
const DLGTABLE kDialogs[] = {
    {kCameraPage, "", 0, 0, 220, 150, 0, 0, VELMORA_ROWS(kCameraPageItems)},
    {kOptionsPage, "", 0, 0, 220, 150, 0, 0, VELMORA_ROWS(kOptionsPageItems)},
    {kFileSetting, "File Setting", 40, 40, 300, 180, FS_DLGBORDER,
     FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, VELMORA_ROWS(kFileSettingItems)},
};

// The first number is the nesting level: rows of level 1 belong to the level 0 row above them, so
// their order matters. Text after the tab only displays a key; the key itself works through
// kMainKeys, and both have to be changed together.
const MENUROW kMainMenu[] = {
    {0, kImageMenu, "~Image", MIS_TEXT | MIS_SUBMENU, 0},
    {1, kViewCommand, "~View\tCtrl+V", MIS_TEXT, 0},
    {1, kSettingsCommand, "~Settings...", MIS_TEXT, 0},
    {1, 0, "", MIS_SEPARATOR, 0},
    {1, kCloseCommand, "~Close\tCtrl+C", MIS_TEXT, 0},
};

// The return to level 0 after the three sizes ends the submenu; the rows from there on lie
// directly in the pop-up.
const MENUROW kViewerMenu[] = {
    {0, kSizeMenu, "Si~ze", MIS_TEXT | MIS_SUBMENU, 0},
    {1, kDoubleSize, "~2倍\tCtrl+2", MIS_TEXT, 0},
    {1, kActualSize, "~1倍\tCtrl+1", MIS_TEXT, 0},
    {1, kHalfSize, "1/2倍(~H)\tCtrl+H", MIS_TEXT, 0},
    {0, 0, "", MIS_SEPARATOR, 0},
    {0, kInformation, "~Information\tCtrl+I", MIS_TEXT, 0},
    {0, 0, "", MIS_SEPARATOR, 0},
    {0, kCloseViewer, "~Close\tCtrl+C", MIS_TEXT, 0},
};

const MENUTABLE kMenus[] = {
    {kMainResources, VELMORA_ROWS(kMainMenu)},
    {kViewerPopup, VELMORA_ROWS(kViewerMenu)},
};

// A character entry matches one exact character, so each letter is listed in both cases to work
// with Shift or Caps Lock as well. Insert produces no character and needs AF_VIRTUALKEY.
const ACCEL kMainKeys[] = {
    {AF_CHAR | AF_CONTROL, 'V', kViewCommand},
    {AF_CHAR | AF_CONTROL, 'v', kViewCommand},
    {AF_CHAR | AF_CONTROL, 'C', kCloseCommand},
    {AF_CHAR | AF_CONTROL, 'c', kCloseCommand},
    {AF_VIRTUALKEY | AF_CONTROL, VK_INSERT, kSettingsCommand},
};

const ACCEL kViewerKeys[] = {
    {AF_CHAR | AF_CONTROL, '2', kDoubleSize},  {AF_CHAR | AF_CONTROL, '1', kActualSize},
    {AF_CHAR | AF_CONTROL, 'H', kHalfSize},    {AF_CHAR | AF_CONTROL, 'h', kHalfSize},
    {AF_CHAR | AF_CONTROL, 'C', kCloseViewer}, {AF_CHAR | AF_CONTROL, 'c', kCloseViewer},
};

// Each key table has the id of the menu it goes with in kMenus; change the two together.
const ACCELTABLEROW kAccelTables[] = {
    {kMainResources, VELMORA_ROWS(kMainKeys)},
    {kViewerPopup, VELMORA_ROWS(kViewerKeys)},
};

// kLoading holds a %d for the number of the image being loaded, so it has to be formatted with one
// integer before it is shown.
const STRINGROW kStrings[] = {
    {kPageOneStatus, "Page 1 of 2"},
    {kCameraTab, "~Camera select"},
    {kLoading, "%d枚目のイメージをロード中です"},
    {kOptionsTab, "~Options"},
    {kChooseCamera, "使用するデジタル・カメラを選んで下さい"},
};

const RESOURCESET kResources = {VELMORA_ROWS(kDialogs), VELMORA_ROWS(kMenus),
                                VELMORA_ROWS(kAccelTables), VELMORA_ROWS(kStrings)};

}  // namespace
}  // namespace velmora::sample

// Stands outside the namespaces, hence the qualified name. The unnamed namespace around kResources
// does not hide it within this source.
VELMORA_RESOURCES(velmora::sample::kResources)
