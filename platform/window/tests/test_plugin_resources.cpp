// A plug-in that carries nothing but resources.
#include <velmora/win.h>

namespace {

// The ids match those of test_plugin.cpp, but the tab text is English in the table itself, as
// VELMORA_RESOURCES below is given no translation set.
const STRINGROW kStrings[] = {
    {257, "Get ~Image"},
    {4097, "Wemb 撮影枚数 %d枚"},
};

const DLGITEMROW kPageItems[] = {
    {WC_STATIC, "Wemb 撮影枚数 -枚", 258, 20, 148, 100, 10, WS_VISIBLE | SS_TEXT},
    {WC_SPINBUTTON, "", 260, 80, 116, 30, 12, WS_VISIBLE | SPBS_NUMERICONLY},
};

const DLGTABLE kDialogs[] = {{257, "", 0, 0, 220, 160, 0, 0, VELMORA_ROWS(kPageItems)}};

const RESOURCESET kResources = {VELMORA_ROWS(kDialogs), nullptr, 0, nullptr, 0,
                                VELMORA_ROWS(kStrings)};

}  // namespace

VELMORA_RESOURCES(kResources)
