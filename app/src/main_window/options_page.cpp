// The Options page: which header form BMP files are written in. The choice
// lives in the radio buttons and is stored when the page is destroyed.
#include "app_messages.h"
#include "main_window/notebook_pages.h"
#include "main_window/velmora_settings.h"
#include "resources/resource_ids.h"

namespace velmora::app {
namespace {

constexpr ULONG kShortHeaderBit = 0x0001;

bool AsksBmpForm(MPARAM mp1) {
    return SHORT1FROMMP(mp1) == Q_BMPFORM && SHORT2FROMMP(mp1) == 1;
}

}  // namespace

MRESULT OptionsPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG:
            KeepPageAppState(hwnd, mp2);
            return 0;
        case UM_INIT: {
            AppState* app = PageAppState(hwnd);
            LONG option = 0;
            if (app != nullptr) QueryLongSetting(app->settings, "Option", "0x0001", option);
            WinCheckButton(hwnd, option & kShortHeaderBit ? kOwnFormatButton : kSharedFormatButton,
                           1);
            return 0;
        }
        case UM_QUERY:
            if (!AsksBmpForm(mp1)) return 0;
            return MRFROMLONG(WinQueryButtonCheckstate(hwnd, kOwnFormatButton) ? 1 : 0);
        case WM_DESTROY: {
            AppState* app = PageAppState(hwnd);
            auto option =
                static_cast<LONG>(WinSendMsg(hwnd, UM_QUERY, MPFROM2SHORT(Q_BMPFORM, 1), 0));
            if (app != nullptr) WriteLongSetting(app->settings, "Option", "0x0001", option);
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
        }
        default:
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace velmora::app
