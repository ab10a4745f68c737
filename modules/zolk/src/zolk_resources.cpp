// zolk's resources: the page (257), the picture information dialog (513)
// and the strings.
#include <velmora/win.h>

#include <vector>

#include "velmora/picture_page.h"
#include "zolk_context.h"

namespace velmora::zolk {
namespace {

// The dash holds the place of the count until UM_INIT supplies the text made from kCountText.
const PicturePageRows kPage = PicturePageTemplate(kPageDialog, "Zolk 撮影枚数 -枚");

constexpr ULONG kText = WS_VISIBLE | SS_TEXT | DT_LEFT;
// Dialog coordinates start at the bottom left, so the date at y 70 is the top row and the button
// at y 8 the lowest.
const DLGITEMROW kInformation[] = {
    {WC_STATIC, "Date/Time", 514, 8, 70, 50, 10, kText},
    {WC_STATIC, "0000/00/00", 515, 60, 70, 60, 10, kText},
    {WC_STATIC, "00:00:00", 516, 60, 58, 60, 10, kText},
    {WC_STATIC, "Size", 517, 8, 42, 50, 10, kText},
    {WC_STATIC, "000x000", 518, 60, 42, 60, 10, kText},
    {WC_BUTTON, "OK", 519, 40, 8, 50, 16, WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON | BS_DEFAULT},
};

// Takes kPage's address and size while it is initialised, so kPage has to be defined above it.
const DLGTABLE kDialogs[] = {
    {kPageDialog, "", 0, 0, 220, 160, 0, 0, kPage.data(), static_cast<ULONG>(kPage.size())},
    {kInformationDialog, "Image Information", 0, 0, 130, 90, FS_DLGBORDER,
     FCF_TITLEBAR | FCF_SYSMENU | FCF_DLGBORDER, VELMORA_ROWS(kInformation)},
};

const STRINGROW kStrings[] = {
    {kTabText, "Get ~Image"},
    {kCountText, "Zolk 撮影枚数 %d枚"},
};

// The left texts repeat the page title and kCountText exactly; a change to either Japanese text
// has to be made here too, and %d has to stay in both languages.
const std::vector<TRANSLATIONROW> kEnglishRows = PicturePageEnglish({
    {"Zolk 撮影枚数 -枚", "Zolk: - pictures taken"},
    {"Zolk 撮影枚数 %d枚", "Zolk: %d pictures taken"},
});
const TRANSLATIONSET kEnglish = {kEnglishRows.data(), static_cast<ULONG>(kEnglishRows.size())};

const RESOURCESET kResources = {VELMORA_ROWS(kDialogs), nullptr, 0, nullptr, 0,
                                VELMORA_ROWS(kStrings)};

}  // namespace
}  // namespace velmora::zolk

VELMORA_RESOURCES_TRANSLATED(velmora::zolk::kResources, velmora::zolk::kEnglish)
