// tarqa's resources: the camera page (385), the file page (257) and their
// strings.
#include <velmora/win.h>

#include <vector>

#include "tarqa_context.h"
#include "velmora/picture_page.h"

namespace velmora::tarqa {
namespace {

constexpr ULONG kText = WS_VISIBLE | SS_TEXT | DT_LEFT;
constexpr ULONG kGroup = WS_VISIBLE | SS_GROUPBOX;
constexpr ULONG kPush = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

// The rows come from the picture page template. `kDialogs` below points into this object, so it
// has to be defined first.
const PicturePageRows kCameraPage = PicturePageTemplate(kCameraPageDialog, "Tarq 撮影枚数 -枚");

// Each row gives class, text, id, position, size and style. Positions count from the bottom left,
// so the title at 148 is at the top and the buttons at 12 are at the bottom. The ids are the ones
// tarqa_file_page.cpp uses.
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
    {kCameraPageDialog, "", 0, 0, 220, 160, 0, 0, kCameraPage.data(),
     static_cast<ULONG>(kCameraPage.size())},
    {kFilePageDialog, "", 0, 0, 220, 160, 0, 0, VELMORA_ROWS(kFilePage)},
};

// The %d marks are filled in at run time; kFileNumbers takes two numbers, the first and the last
// file, so a translation must keep both in that order.
const STRINGROW kStrings[] = {
    {kFileTabText, "Image ~File"},
    {kCameraTabText, "Get ~Image"},
    {kCountText, "Tarq 撮影枚数 %d枚"},
    {kFilesChosenText, "%d ファイル選択"},
    {kConnectedQuestion, "Halvex Tarq はコンピュータに接続されていますか？"},
    {kOneFileNumber, "No.%d"},
    {kFileNumbers, "No.%d ～ %d"},
};

// Each row is found by its Japanese text, which must match the dialog or string entry exactly,
// including the ~ key marks. Texts that read the same in both languages, such as "No.%d", have no
// row here.
const std::vector<TRANSLATIONROW> kEnglishRows = PicturePageEnglish({
    {"Tarq 撮影枚数 -枚", "Tarq: - pictures taken"},
    {"Tarq 撮影枚数 %d枚", "Tarq: %d pictures taken"},
    {"Tarq ファイル", "Tarq files"},
    {"ファイル選択", "File selection"},
    {"0 ファイル選択", "Files selected: 0"},
    {"%d ファイル選択", "Files selected: %d"},
    {"ファイルの選択(~S)", "~Select files"},
    {"Halvex Tarq はコンピュータに接続されていますか？",
     "Is the Halvex Tarq connected to the computer?"},
    {"No.%d ～ %d", "No.%d to %d"},
});
// Keeps a pointer into kEnglishRows, so that vector must be defined above it and stay unchanged.
const TRANSLATIONSET kEnglish = {kEnglishRows.data(), static_cast<ULONG>(kEnglishRows.size())};

const RESOURCESET kResources = {VELMORA_ROWS(kDialogs), nullptr, 0, nullptr, 0,
                                VELMORA_ROWS(kStrings)};

}  // namespace
}  // namespace velmora::tarqa

VELMORA_RESOURCES_TRANSLATED(velmora::tarqa::kResources, velmora::tarqa::kEnglish)
