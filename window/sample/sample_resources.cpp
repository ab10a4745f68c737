// The sample program's resources, in the form of a resource script.
#include "sample_ids.h"

namespace velmora::sample {
namespace {

constexpr ULONG kVisible = WS_VISIBLE;
// In a radio group the first button alone has this style, so Tab stops at the group once and the
// arrow keys move inside it.
constexpr ULONG kTab = WS_VISIBLE | WS_TABSTOP;

// Positions count from the bottom left: the title at y 124 with a height of 26 ends at 150, the
// height of the dialog. The radio group runs from WS_GROUP on COM1 up to the next WS_GROUP, on
// Start, and within it one port can be checked at a time.
const DLGITEMROW kCameraPageItems[] = {
    {WC_STATIC, "Velmora サンプル", kTitle, 0, 124, 220, 26,
     kVisible | SS_TEXT | DT_CENTER | DT_VCENTER},
    {WC_STATIC, "Digital Camera", 263, 24, 98, 100, 20, kVisible | SS_TEXT},
    {WC_COMBOBOX, "", kCameraList, 34, 40, 150, 60, kTab | WS_GROUP | CBS_DROPDOWNLIST},
    {WC_STATIC, "Serial Port", kPortGroup, 47, 38, 124, 44, kVisible | SS_GROUPBOX},
    {WC_BUTTON, "COM~1", kCom1, 66, 58, 40, 10, kTab | WS_GROUP | BS_AUTORADIOBUTTON},
    {WC_BUTTON, "COM~2", kCom1 + 1, 66, 42, 40, 10, kVisible | BS_AUTORADIOBUTTON},
    {WC_BUTTON, "COM~3", kCom1 + 2, 112, 58, 40, 10, kVisible | BS_AUTORADIOBUTTON},
    {WC_BUTTON, "COM~4", kCom1 + 3, 112, 42, 40, 10, kVisible | BS_AUTORADIOBUTTON},
    {WC_BUTTON, "~Start", kStart, 30, 8, 64, 18, kTab | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT},
    {WC_BUTTON, "~End", kEnd, 126, 8, 64, 18, kTab | BS_PUSHBUTTON},
};

// Neither button is checked by the table; OptionsPageProc checks the shared format on UM_INIT.
const DLGITEMROW kOptionsPageItems[] = {
    {WC_STATIC, "BMP ファイル・フォーマット", kFormatGroup, 20, 8, 178, 40, kVisible | SS_GROUPBOX},
    {WC_BUTTON, "Linux 固有フォーマット(~O)", kOwnFormat, 45, 26, 128, 10,
     kTab | WS_GROUP | BS_AUTORADIOBUTTON},
    {WC_BUTTON, "Linux, Win 共用フォーマット(~C)", kSharedFormat, 45, 14, 128, 10,
     kVisible | BS_AUTORADIOBUTTON},
};

// The labels carry plain numbers because the dialog procedure does not refer to them. The check
// boxes toggle independently as far as the table goes; FileSettingProc makes them exclude one
// another.
const DLGITEMROW kFileSettingItems[] = {
    {WC_STATIC, "ファイル :", 1030, 35, 110, 41, 10, kVisible | SS_TEXT},
    {WC_ENTRYFIELD, "", kTemplate, 81, 110, 52, 12, kTab | ES_MARGIN},
    {WC_STATIC, ".BMP", 1032, 137, 110, 20, 10, kVisible | SS_TEXT},
    {WC_STATIC, "Index", 1033, 183, 110, 29, 10, kVisible | SS_TEXT},
    {WC_SPINBUTTON, "", kIndex, 216, 110, 48, 14, kTab | SPBS_NUMERICONLY | SPBS_MASTER},
    {WC_STATIC, "Options", 1035, 60, 38, 180, 56, kVisible | SS_GROUPBOX},
    {WC_BUTTON, "ファイルの上書き(~V)", kOverwrite, 85, 74, 130, 10,
     kTab | WS_GROUP | BS_AUTOCHECKBOX},
    {WC_BUTTON, "Indexの自動スキップ(~S)", kSkip, 85, 52, 130, 10, kTab | BS_AUTOCHECKBOX},
    {WC_BUTTON, "~OK", kOk, 60, 10, 60, 20, kTab | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT},
    {WC_BUTTON, "~Cancel", kCancel, 180, 10, 60, 20, kTab | BS_PUSHBUTTON},
};

// The two pages have no frame flags since the notebook holds them, while the settings dialog
// stands alone and gets a title bar and a border.
const DLGTABLE kDialogs[] = {
    {kCameraPage, "", 0, 0, 220, 150, 0, 0, VELMORA_ROWS(kCameraPageItems)},
    {kOptionsPage, "", 0, 0, 220, 150, 0, 0, VELMORA_ROWS(kOptionsPageItems)},
    {kFileSetting, "File Setting", 40, 40, 300, 180, FS_DLGBORDER,
     FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, VELMORA_ROWS(kFileSettingItems)},
};

// The first field is the depth: rows at 1 belong to the submenu row at 0 above them. The text
// after the tab is for display; the keys themselves are in kMainKeys.
const MENUROW kMainMenu[] = {
    {0, kImageMenu, "~Image", MIS_TEXT | MIS_SUBMENU, 0},
    {1, kViewCommand, "~View\tCtrl+V", MIS_TEXT, 0},
    {1, kSettingsCommand, "~Settings...", MIS_TEXT, 0},
    {1, 0, "", MIS_SEPARATOR, 0},
    {1, kCloseCommand, "~Close\tCtrl+C", MIS_TEXT, 0},
};

// The size items form a submenu, which ends where the depth returns to 0.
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

// The ids match those in kAccelTables, so one number names a window's menu and its keys.
const MENUTABLE kMenus[] = {
    {kMainResources, VELMORA_ROWS(kMainMenu)},
    {kViewerPopup, VELMORA_ROWS(kViewerMenu)},
};

// Letters are listed in both cases because AF_CHAR compares the character, which changes with
// Shift and Caps Lock.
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

const ACCELTABLEROW kAccelTables[] = {
    {kMainResources, VELMORA_ROWS(kMainKeys)},
    {kViewerPopup, VELMORA_ROWS(kViewerKeys)},
};

// PaintViewerProgress finds the "%d" of kLoading by a text search, not through printf, so it must
// stay exactly "%d".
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

// Stands outside the namespaces, so the set is named in full.
VELMORA_RESOURCES(velmora::sample::kResources)
