// velmora's dialog templates, in dialog units (origin bottom left).
#include "app_tables.h"
#include "resource_ids.h"

namespace velmora::app {
namespace {

// Without WS_TABSTOP: used for the second and later radio buttons of a group, which the arrow keys
// reach.
constexpr ULONG kShown = WS_VISIBLE;
// Tab stops. A row that adds WS_GROUP starts a new group, which runs to the next row with
// WS_GROUP.
constexpr ULONG kTab = WS_VISIBLE | WS_TABSTOP;
constexpr ULONG kText = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER;
constexpr ULONG kGroup = WS_VISIBLE | SS_GROUPBOX;

// COM~1 carries WS_GROUP and the next three rows do not, so the four automatic radio buttons
// exclude one another; WS_GROUP on ~Start ends their group. Their ids must stay consecutive,
// because the port is the id less kPortButtonBase: 388 - 385 = 3 for COM3. The combo box's height
// of 60 takes in its drop-down list, which is why its rectangle (40 to 100) overlaps the port
// group (38 to 82).
const DLGITEMROW kCameraSelectItems[] = {
    {WC_STATIC, "Velmora", kCameraSelectTitle, 0, 124, 220, 26,
     kShown | SS_TEXT | DT_CENTER | DT_VCENTER},
    {WC_STATIC, "Digital Camera", kCameraLabel, 24, 98, 100, 20, kText},
    {WC_COMBOBOX, "", kCameraList, 34, 40, 150, 60, kTab | WS_GROUP | CBS_DROPDOWNLIST},
    {WC_STATIC, "Serial Port", kPortGroup, 47, 38, 124, 44, kGroup},
    {WC_BUTTON, "COM~1", 386, 66, 58, 40, 10, kTab | WS_GROUP | BS_AUTORADIOBUTTON},
    {WC_BUTTON, "COM~2", 387, 66, 42, 40, 10, kShown | BS_AUTORADIOBUTTON},
    {WC_BUTTON, "COM~3", 388, 112, 58, 40, 10, kShown | BS_AUTORADIOBUTTON},
    {WC_BUTTON, "COM~4", 389, 112, 42, 40, 10, kShown | BS_AUTORADIOBUTTON},
    {WC_BUTTON, "~Start", kStartButton, 30, 8, 64, 18,
     kTab | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT},
    {WC_BUTTON, "~End", kEndButton, 126, 8, 64, 18, kTab | BS_PUSHBUTTON},
};

// Four boxes stacked from the top with 2 units between them: the lowest spans 14 to 40 and the
// next begins at 42. The rows of the last two boxes use exactly the ids kLibraryGroup to
// kMainNeedValue (1546 to 1553), so the module's controls can be handled as one range; a new
// control there needs an id inside it.
const DLGITEMROW kVersionItems[] = {
    {WC_STATIC, "Main Program", kMainProgramGroup, 4, 110, 212, 38, kGroup},
    {WC_STATIC, "Module Version :", kModuleVersionLabel, 12, 128, 100, 10, kText},
    {WC_STATIC, "", kMainVersionValue, 116, 128, 90, 10, kText},
    {WC_STATIC, "Interface Version :", kMainInterfaceLabel, 12, 116, 100, 10, kText},
    {WC_STATIC, "", kMainInterfaceValue, 116, 116, 90, 10, kText},
    {WC_STATIC, "Library 条件", kLibraryNeedGroup, 4, 82, 212, 26, kGroup},
    {WC_STATIC, "Interface Version :", kLibraryNeedLabel, 12, 88, 100, 10, kText},
    {WC_STATIC, "", kLibraryNeedValue, 116, 88, 90, 10, kText},
    {WC_STATIC, "Library", kLibraryGroup, 4, 42, 212, 38, kGroup},
    {WC_STATIC, "Library Version :", kLibraryVersionLabel, 12, 60, 100, 10, kText},
    {WC_STATIC, "", kLibraryVersionValue, 116, 60, 90, 10, kText},
    {WC_STATIC, "Interface Version :", kLibraryInterfaceLabel, 12, 48, 100, 10, kText},
    {WC_STATIC, "", kLibraryInterfaceValue, 116, 48, 90, 10, kText},
    {WC_STATIC, "Main Program 条件", kMainNeedGroup, 4, 14, 212, 26, kGroup},
    {WC_STATIC, "Interface Version :", kMainNeedLabel, 12, 20, 100, 10, kText},
    {WC_STATIC, "", kMainNeedValue, 116, 20, 90, 10, kText},
};

// The radio buttons are wider than the 128 units the page names for them, so
// that "Linux, Win 共用フォーマット(~C)" is not cut; they stay inside the group.
const DLGITEMROW kOptionsItems[] = {
    {WC_STATIC, "BMP ファイル・フォーマット", kBmpFormatGroup, 20, 8, 178, 40, kGroup},
    {WC_BUTTON, "Linux 固有フォーマット(~O)", kOwnFormatButton, 45, 26, 150, 10,
     kTab | WS_GROUP | BS_AUTORADIOBUTTON},
    {WC_BUTTON, "Linux, Win 共用フォーマット(~C)", kSharedFormatButton, 45, 14, 150, 10,
     kShown | BS_AUTORADIOBUTTON},
};

// Tab follows the order of the rows, not of the ids: kIndexIsPictureBox (1038) comes before
// kSkipBox (1037), as on the screen. The mnemonics B, V, M, S, L, O and C are all different, and a
// new control should not reuse one.
const DLGITEMROW kFileSettingItems[] = {
    {WC_STATIC, "Target", kTargetGroup, 10, 100, 280, 70, kGroup},
    {WC_STATIC, "ディレクトリ", kDirectoryLabel, 28, 145, 60, 12, kText},
    {WC_ENTRYFIELD, "", kDirectoryField, 30, 131, 188, 12, kTab | WS_GROUP | ES_MARGIN},
    {WC_BUTTON, "~Browse", kBrowseButton, 228, 130, 44, 15, kTab | BS_PUSHBUTTON},
    {WC_STATIC, "ファイル :", kFileLabel, 35, 110, 41, 10, kText},
    {WC_ENTRYFIELD, "", kTemplateField, 81, 110, 52, 12, kTab | ES_MARGIN},
    {WC_STATIC, ".BMP", kExtensionLabel, 137, 110, 20, 10, kText},
    {WC_STATIC, "Index", kIndexLabel, 183, 110, 29, 10, kText},
    {WC_SPINBUTTON, "", kIndexSpin, 216, 110, 48, 14, kTab | SPBS_NUMERICONLY | SPBS_MASTER},
    {WC_STATIC, "Options", kFileOptionsGroup, 60, 38, 180, 56, kGroup},
    {WC_BUTTON, "ファイルの上書き(~V)", kOverwriteBox, 85, 74, 130, 10,
     kTab | WS_GROUP | BS_AUTOCHECKBOX},
    {WC_BUTTON, "イメージ番号とIndexが同じ(~M)", kIndexIsPictureBox, 85, 63, 130, 10,
     kTab | BS_AUTOCHECKBOX},
    {WC_BUTTON, "Indexの自動スキップ(~S)", kSkipBox, 85, 52, 130, 10, kTab | BS_AUTOCHECKBOX},
    {WC_BUTTON, "ログ(velmora.log)作成(~L)", kLogBox, 85, 41, 130, 10, kTab | BS_AUTOCHECKBOX},
    {WC_BUTTON, "~OK", kFileSettingOk, 60, 10, 60, 20,
     kTab | WS_GROUP | BS_PUSHBUTTON | BS_DEFAULT},
    {WC_BUTTON, "~Cancel", kFileSettingCancel, 180, 10, 60, 20, kTab | BS_PUSHBUTTON},
};

// The three pages share one size, 220 by 150, and have no frame or title of their own; only the
// File Setting dialog stands as a framed window with a title bar.
const DLGTABLE kDialogs[] = {
    {kCameraSelectDialog, "", 0, 0, 220, 150, 0, 0, VELMORA_ROWS(kCameraSelectItems)},
    {kVersionDialog, "", 0, 0, 220, 150, 0, 0, VELMORA_ROWS(kVersionItems)},
    {kOptionsDialog, "", 0, 0, 220, 150, 0, 0, VELMORA_ROWS(kOptionsItems)},
    {kFileSettingDialog, "File Setting", 0, 0, 300, 180, FS_DLGBORDER,
     FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, VELMORA_ROWS(kFileSettingItems)},
};
}  // namespace

const std::span<const DLGTABLE> kAppDialogs{kDialogs};

}  // namespace velmora::app
