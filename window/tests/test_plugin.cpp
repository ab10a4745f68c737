// A plug-in that inserts a page of its own into a notebook it is given, the
// way an access module does, with its own resources.
#include <velmora/win.h>

#include <string>

namespace {

constexpr ULONG UM_INIT = 4353;

const STRINGROW kStrings[] = {
    {257, "画像取得(~I)"},
    {4097, "Wemb 撮影枚数 %d枚"},
};

const DLGITEMROW kPageItems[] = {
    {WC_STATIC, "Wemb 撮影枚数 -枚", 258, 20, 148, 100, 10, WS_VISIBLE | SS_TEXT},
    {WC_SPINBUTTON, "", 260, 80, 116, 30, 12, WS_VISIBLE | SPBS_NUMERICONLY},
    {WC_BUTTON, "全部(~A)", 265, 30, 54, 40, 10, WS_VISIBLE | WS_GROUP | BS_AUTORADIOBUTTON},
    {WC_BUTTON, "一部(~P)", 266, 30, 40, 40, 10, WS_VISIBLE | BS_AUTORADIOBUTTON},
    {WC_SPINBUTTON, "", 267, 80, 40, 30, 12, WS_VISIBLE | WS_GROUP | SPBS_NUMERICONLY},
    {WC_STATIC, "枚目～", 268, 112, 40, 24, 10, WS_VISIBLE | SS_TEXT},
    {WC_SPINBUTTON, "", 269, 138, 40, 30, 12, WS_VISIBLE | SPBS_NUMERICONLY},
};

const TRANSLATIONROW kEnglishRows[] = {
    {"画像取得(~I)", "Get ~Image"},
    {"Wemb 撮影枚数 %d枚", "Wemb pictures taken: %d"},
    {"Wemb 撮影枚数 -枚", "Wemb pictures taken: -"},
    {"全部(~A)", "~All"},
    {"一部(~P)", "~Part"},
    {"枚目～", "to"},
};
const TRANSLATIONSET kEnglish = {VELMORA_ROWS(kEnglishRows)};

const DLGTABLE kDialogs[] = {{257, "", 0, 0, 220, 160, 0, 0, VELMORA_ROWS(kPageItems)}};

const RESOURCESET kResources = {VELMORA_ROWS(kDialogs), nullptr, 0, nullptr, 0,
                                VELMORA_ROWS(kStrings)};

HMODULE self = 0;

void EnableRange(HWND page, BOOL enable) {
    for (ULONG id = 267; id <= 270; ++id) WinEnableControl(page, id, enable);
}

MRESULT PageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    auto count = static_cast<LONG>(reinterpret_cast<intptr_t>(WinQueryWindowPtr(hwnd, QWL_USER)));
    switch (msg) {
        case WM_INITDLG:
            WinSetWindowPtr(hwnd, QWL_USER, PVOIDFROMMP(mp2));
            return 0;
        case UM_INIT: {
            char format[64];
            WinLoadString(0, self, 4097, sizeof format, format);
            std::string text = format;
            text.replace(text.find("%d"), 2, std::to_string(count));
            WinSetDlgItemText(hwnd, 258, text.c_str());
            WinSendDlgItemMsg(hwnd, 260, 519, MPFROMLONG(count), MPFROMLONG(1));
            WinSendDlgItemMsg(hwnd, 260, 520, MPFROMLONG(1), 0);
            WinSendDlgItemMsg(hwnd, 267, 519, MPFROMLONG(count - 1), MPFROMLONG(1));
            WinSendDlgItemMsg(hwnd, 267, 520, MPFROMLONG(1), 0);
            WinSendDlgItemMsg(hwnd, 269, 519, MPFROMLONG(count), MPFROMLONG(2));
            WinSendDlgItemMsg(hwnd, 269, 520, MPFROMLONG(count), 0);
            WinSendDlgItemMsg(hwnd, 265, 293, MPFROMSHORT(1), 0);
            EnableRange(hwnd, FALSE);
            return 0;
        }
        case WM_CONTROL:
            switch (SHORT1FROMMP(mp1)) {
                case 265:
                    EnableRange(hwnd, FALSE);
                    break;
                case 266:
                    EnableRange(hwnd, TRUE);
                    break;
                case 267: {
                    LONG first = 0;
                    WinSendDlgItemMsg(hwnd, 267, 517, MPFROMP(&first), MPFROMLONG(0x30000));
                    WinSendDlgItemMsg(hwnd, 269, 519, MPFROMLONG(count), MPFROMLONG(first + 1));
                    break;
                }
            }
            return 0;
        default:
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace

VELMORA_RESOURCES_TRANSLATED(kResources, kEnglish)

// Inserts the page as the last major tab and turns to it; answers the page.
VELMORA_EXPORT HWND InsertPage(HMODULE module, HWND notebook, LONG count) {
    self = module;
    HWND page = WinLoadDlg(notebook, notebook, PageProc, module, 257,
                           reinterpret_cast<PVOID>(static_cast<intptr_t>(count)));
    if (page == 0) return 0;
    auto id = static_cast<ULONG>(WinSendMsg(notebook, 853, 0, 0x20141));
    WinSendMsg(notebook, 864, MPFROMLONG(id), MPFROMHWND(page));
    WinSendMsg(notebook, 855, MPFROMLONG(id), 0);
    char tab[32];
    WinLoadString(0, module, 257, sizeof tab, tab);
    WinSendMsg(notebook, 867, MPFROMLONG(id), MPFROMP(tab));
    WinPostMsg(page, UM_INIT, 0, 0);
    return page;
}
