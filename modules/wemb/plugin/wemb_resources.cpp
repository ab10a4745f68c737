// wemb's resources: the page (257) and its strings.
#include <velmora/win.h>

#include <vector>

#include "velmora/picture_page.h"
#include "wemb_module.h"

namespace velmora::wemb {
namespace {

// This text stands until UM_INIT sets the real count. It is also a key of the English rows, so
// both must change together.
const PicturePageRows kPage = PicturePageTemplate(kPageDialog, "Wemb 撮影枚数 -枚");

const DLGTABLE kDialogs[] = {
    {kPageDialog, "", 0, 0, 220, 160, 0, 0, kPage.data(), static_cast<ULONG>(kPage.size())},
};

const STRINGROW kStrings[] = {
    {kTabText, "Get ~Image"},
    {kCountText, "Wemb 撮影枚数 %d枚"},
    {kCountUnknownText, "Wemb 撮影枚数 不明"},
};

// Rows are keyed by the Japanese text, and %d must stay in both languages for the count to be
// filled in.
const std::vector<TRANSLATIONROW> kEnglishRows = PicturePageEnglish({
    {"Wemb 撮影枚数 -枚", "Wemb: - pictures taken"},
    {"Wemb 撮影枚数 %d枚", "Wemb: %d pictures taken"},
    {"Wemb 撮影枚数 不明", "Wemb: number of pictures unknown"},
});
// Points into the vector above, which must therefore be initialised first.
const TRANSLATIONSET kEnglish = {kEnglishRows.data(), static_cast<ULONG>(kEnglishRows.size())};

const RESOURCESET kResources = {VELMORA_ROWS(kDialogs), nullptr, 0, nullptr, 0,
                                VELMORA_ROWS(kStrings)};

}  // namespace
}  // namespace velmora::wemb

VELMORA_RESOURCES_TRANSLATED(velmora::wemb::kResources, velmora::wemb::kEnglish)
