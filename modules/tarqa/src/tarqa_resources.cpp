// tarqa's resources: the camera page (385), the file page (257) and their
// strings.
#include <velmora/win.h>

#include "tarqa_context.h"

namespace velmora::tarqa {
namespace {

constexpr ULONG kText = WS_VISIBLE | SS_TEXT | DT_LEFT;
constexpr ULONG kGroup = WS_VISIBLE | SS_GROUPBOX;
constexpr ULONG kPush = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr ULONG kSpin = WS_VISIBLE | WS_TABSTOP | SPBS_NUMERICONLY | SPBS_MASTER | SPBS_JUSTRIGHT;

const DLGITEMROW kCameraPage[] = {
    {WC_STATIC, "Tarq 撮影枚数 -枚", 386, 20, 148, 100, 10, kText},
    {WC_STATIC, "1枚分イメージ表示", 387, 20, 84, 178, 58, kGroup},
    {WC_SPINBUTTON, "", 388, 80, 116, 30, 12, kSpin | WS_GROUP},
    {WC_STATIC, "枚目", 389, 112, 116, 24, 10, kText},
    {WC_BUTTON, "小イメージ(~S)", 390, 35, 92, 70, 16, kPush},
    {WC_BUTTON, "通常イメージ(~N)", 391, 113, 92, 70, 16, kPush},
    {WC_STATIC, "まとめてイメージ表示", 392, 20, 8, 178, 70, kGroup},
    {WC_BUTTON, "全部(~A)", 393, 30, 54, 40, 10,
     WS_VISIBLE | WS_TABSTOP | WS_GROUP | BS_AUTORADIOBUTTON},
    {WC_BUTTON, "一部(~P)", 394, 30, 40, 40, 10, WS_VISIBLE | BS_AUTORADIOBUTTON},
    {WC_SPINBUTTON, "", 395, 80, 40, 30, 12, kSpin | WS_GROUP},
    {WC_STATIC, "枚目～", 396, 112, 40, 24, 10, kText},
    {WC_SPINBUTTON, "", 397, 138, 40, 30, 12, kSpin},
    {WC_STATIC, "枚目", 398, 170, 40, 24, 10, kText},
    {WC_BUTTON, "小イメージ(~T)", 399, 35, 16, 70, 16, kPush | WS_GROUP},
    {WC_BUTTON, "通常イメージ(~O)", 400, 113, 16, 70, 16, kPush},
};

const DLGITEMROW kFilePage[] = {
    {WC_STATIC, "Tarq ファイル", 258, 20, 148, 100, 10, kText},
    {WC_STATIC, "ファイル選択", 259, 20, 38, 190, 104, kGroup},
    {WC_STATIC, "Drive :", 260, 30, 116, 36, 10, kText},
    {WC_SPINBUTTON, "", 261, 70, 116, 120, 12,
     WS_VISIBLE | WS_TABSTOP | WS_GROUP | SPBS_READONLY | SPBS_MASTER},
    {WC_STATIC, "Path :", 262, 30, 98, 36, 10, kText},
    {WC_ENTRYFIELD, "", 263, 70, 98, 130, 10,
     WS_VISIBLE | WS_TABSTOP | ES_LEFT | ES_AUTOSCROLL | ES_MARGIN},
    {WC_STATIC, "0 ファイル選択", 265, 30, 80, 80, 10, kText},
    {WC_STATIC, "", 269, 114, 80, 90, 10, kText},
    {WC_BUTTON, "ファイルの選択(~S)", 266, 30, 50, 100, 16, kPush},
    {WC_BUTTON, "小イメージ(~T)", 267, 35, 12, 70, 16, kPush | WS_GROUP},
    {WC_BUTTON, "通常イメージ(~O)", 268, 113, 12, 70, 16, kPush},
};

const DLGTABLE kDialogs[] = {
    {kCameraPageDialog, "", 0, 0, 220, 160, 0, 0, VELMORA_ROWS(kCameraPage)},
    {kFilePageDialog, "", 0, 0, 220, 160, 0, 0, VELMORA_ROWS(kFilePage)},
};

const STRINGROW kStrings[] = {
    {kFileTabText, "Image ~File"},
    {kCameraTabText, "Get ~Image"},
    {kCountText, "Tarq 撮影枚数 %d枚"},
    {kFilesChosenText, "%d ファイル選択"},
    {kConnectedQuestion, "Halvex Tarq はコンピュータに接続されていますか？"},
    {kOneFileNumber, "No.%d"},
    {kFileNumbers, "No.%d ～ %d"},
};

const RESOURCESET kResources = {VELMORA_ROWS(kDialogs), nullptr, 0, nullptr, 0,
                                VELMORA_ROWS(kStrings)};

}  // namespace
}  // namespace velmora::tarqa

VELMORA_RESOURCES(velmora::tarqa::kResources)
