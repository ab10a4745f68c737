// Message boxes. The box runs a nested message loop on the calling thread;
// headless, the script answers once the thread is idle, and without a
// scripted answer the box takes its default button, as if the user pressed
// Enter.
#include <algorithm>

#include "modal.h"
#include "modal_script.h"
#include "presenting/modal_requests.h"
#include "thread_state.h"

using namespace velmora::win;

namespace {

// The buttons of each MB_ style, first button first.
std::vector<ULONG> ButtonsOf(ULONG style) {
    switch (style & 0x000F) {
        case MB_OKCANCEL:
            return {MBID_OK, MBID_CANCEL};
        case MB_RETRYCANCEL:
            return {MBID_RETRY, MBID_CANCEL};
        case MB_ABORTRETRYIGNORE:
            return {MBID_ABORT, MBID_RETRY, MBID_IGNORE};
        case MB_YESNO:
            return {MBID_YES, MBID_NO};
        case MB_YESNOCANCEL:
            return {MBID_YES, MBID_NO, MBID_CANCEL};
        case MB_CANCEL:
            return {MBID_CANCEL};
        case MB_ENTER:
            return {MBID_ENTER};
        case MB_ENTERCANCEL:
            return {MBID_ENTER, MBID_CANCEL};
        default:
            return {MBID_OK};
    }
}

}  // namespace

VELMORA_EXPORT ULONG WinMessageBox(HWND hwndParent, HWND hwndOwner, PCSZ pszText, PCSZ pszCaption,
                                   ULONG idWindow, ULONG flStyle) {
    BlockedOwner blocked(hwndOwner);
    ArrowForTheUser arrow;
    std::vector<ULONG> buttons = ButtonsOf(flStyle);
    size_t defaultButton = (flStyle & MB_DEFBUTTON3) ? 2 : (flStyle & MB_DEFBUTTON2) ? 1 : 0;
    std::optional<ULONG> scripted;
    ULONG answer = MBID_ERROR;
    bool answered = false;
    ULONG defaultAnswer = buttons[std::min(defaultButton, buttons.size() - 1)];
    std::shared_ptr<PendingAnswer<ULONG>> shown;  // by the presenter
    auto settle = [&](ULONG given) {
        answer =
            std::find(buttons.begin(), buttons.end(), given) == buttons.end() ? MBID_ERROR : given;
        answered = true;
    };
    auto answerNow = [&] {
        if (shown) {
            if (auto given = shown->Take()) settle(*given);
            return;
        }
        scripted = NextMessageBoxAnswer(hwndOwner, pszText ? pszText : "");
        if (!scripted) {
            std::vector<ULONG> order{defaultAnswer};
            for (ULONG button : buttons) {
                if (button != defaultAnswer) order.push_back(button);
            }
            shown =
                AskPresenter(MessageBoxRequest{hwndOwner, blocked.Frame(), pszText ? pszText : "",
                                               pszCaption ? pszCaption : "", flStyle, order});
            if (shown) return;
        }
        settle(scripted.value_or(defaultAnswer));
    };
    if (CurrentThread()->hmq != 0) {
        RunModalLoop([&] { return answered; },
                     [&] {
                         answerNow();  // answered, or waiting for the presenter's answer
                         return false;
                     });  // WM_QUIT first: MBID_ERROR
    } else {
        answerNow();
    }
    RecordMessageBox({hwndParent, hwndOwner, pszText ? pszText : "", pszCaption ? pszCaption : "",
                      idWindow, flStyle, answer, scripted.has_value()});
    return answer;
}
