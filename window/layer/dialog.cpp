/*
 * Builds a dialog from its template, runs it modally and supplies the default answers to its
 * messages. Loading keeps the frame hidden until the children exist and WM_INITDLG has returned.
 * Running shows it and loops until its DialogData is marked dismissed or is gone, then puts the
 * owner and the focus back. The default procedure and the idle step both end a dialog through
 * WinDismissDlg, which leaves the window in existence for its creator to destroy.
 */
#include "dialog.h"

#include "dialog_keys.h"
#include "modal.h"
#include "modal_script.h"
#include "resources.h"
#include "sys_values.h"
#include "window_class.h"

namespace velmora::win {
namespace {

// Climbs from the focus window through its parents, so the dialog itself and controls nested at
// any depth count as within.
bool FocusIsWithin(HWND dialog) {
    for (HWND hwnd = WinQueryFocus(HWND_DESKTOP); hwnd != 0;
         hwnd = WinQueryWindow(hwnd, QW_PARENT)) {
        if (hwnd == dialog) return true;
    }
    return false;
}

HWND DefaultButton(HWND dialog) {
    for (HWND child = WinQueryWindow(dialog, QW_TOP); child != 0;
         child = WinQueryWindow(child, QW_NEXT)) {
        ULONG style = WinQueryWindowULong(child, QWL_STYLE);
        // The button kind is a value within BS_PRIMARYSTYLES, not a flag of its own, so it is
        // masked and compared. A disabled default button is passed over, and Enter then does
        // nothing unless another one qualifies.
        if (IsOfClass(child, WC_BUTTON) && (style & BS_DEFAULT) &&
            (style & BS_PRIMARYSTYLES) == BS_PUSHBUTTON && WinIsWindowEnabled(child)) {
            return child;
        }
    }
    return 0;
}

LONG PelsX(SHORT units) {
    return DialogUnitsToPelsX(units);
}
LONG PelsY(SHORT units) {
    return DialogUnitsToPelsY(units);
}

}  // namespace

}  // namespace velmora::win

using namespace velmora::win;

VELMORA_EXPORT HWND WinLoadDlg(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod,
                               ULONG idDlg, PVOID pCreateParams) {
    ResourceLanguage language;
    // The lookup also fills `language`, which then picks the title and the control texts to show.
    const DLGTABLE* table = FindDialogResource(hmod, idDlg, &language);
    if (table == nullptr) {
        SetLastError(1);
        return 0;
    }
    // WS_VISIBLE is held back so that no half-built dialog appears; it is honoured at the very
    // end.
    HWND dialog = WinCreateWindow(hwndParent, WC_FRAME, language.Shown(table->pszTitle),
                                  table->flStyle & ~WS_VISIBLE, PelsX(table->x), PelsY(table->y),
                                  PelsX(table->cx), PelsY(table->cy), hwndOwner, HWND_TOP, idDlg,
                                  nullptr, nullptr);
    if (dialog == 0) return 0;
    auto data = std::make_unique<DialogData>();
    data->createFlags = table->flCreateFlags;
    data->templateId = idDlg;
    // Must come before the dialog can be run or dismissed: WinProcessDlg and WinDismissDlg turn
    // away a window without DialogData.
    SetControlData(dialog, std::move(data));
    bool complete = true;
    if (table->flCreateFlags & FCF_TITLEBAR) {
        complete =
            WinCreateWindow(dialog, WC_TITLEBAR, language.Shown(table->pszTitle), WS_VISIBLE, 0, 0,
                            0, 0, dialog, HWND_TOP, FID_TITLEBAR, nullptr, nullptr) != 0;
    }
    // Each row goes to the bottom, below the one before it, so walking from QW_TOP with QW_NEXT
    // meets the rows in template order. The first failure stops the loop.
    for (ULONG i = 0; complete && i < table->cItems; ++i) {
        const DLGITEMROW& row = table->items[i];
        complete = WinCreateWindow(dialog, row.pszClass, language.Shown(row.pszText), row.flStyle,
                                   PelsX(row.x), PelsY(row.y), PelsX(row.cx), PelsY(row.cy), dialog,
                                   HWND_BOTTOM, row.id, nullptr, nullptr) != 0;
    }
    if (!complete) {
        WinDestroyWindow(dialog);
        return 0;
    }
    LayoutFrame(dialog);
    // The dialog procedure takes over only after the children are made, so it can reach all of
    // them when WM_INITDLG arrives. Without one, WinDefDlgProc serves.
    WinSubclassWindow(dialog, pfnDlgProc ? pfnDlgProc : WinDefDlgProc);
    WinSendMsg(dialog, WM_INITDLG, MPFROMHWND(DialogTabStop(dialog, 0, true)),
               MPFROMP(pCreateParams));
    if (table->flStyle & WS_VISIBLE) WinShowWindow(dialog, TRUE);
    return dialog;
}

VELMORA_EXPORT ULONG WinProcessDlg(HWND hwndDlg) {
    auto* data = ControlOf<DialogData>(hwndDlg);
    if (data == nullptr) return DID_ERROR;
    // Copied out because the dialog may be destroyed during the loop, while RecordDialog still
    // needs the id afterwards.
    ULONG templateId = data->templateId;
    // Clears the mark of an earlier run, which would otherwise end the loop at once.
    data->dismissed = false;
    data->result = DID_ERROR;
    // When it ends, the focus goes back to where it was (the dialog that
    // opened this one, say), or else to the owner.
    HWND before = FocusIsWithin(hwndDlg) ? 0 : WinQueryFocus(HWND_DESKTOP);
    WinShowWindow(hwndDlg, TRUE);
    // A focus already inside the dialog is kept; otherwise the first tab stop gets it, or the
    // frame itself if there is none.
    if (!FocusIsWithin(hwndDlg)) {
        HWND first = DialogTabStop(hwndDlg, 0, true);
        WinSetFocus(HWND_DESKTOP, first ? first : hwndDlg);
    }
    ArrowForTheUser arrow;
    // The owner takes no input while its modal dialog runs.
    HWND owner = WinQueryWindow(hwndDlg, QW_OWNER);
    // An owner that is already disabled, for instance by an outer modal dialog, is left out, so
    // ending this dialog does not enable it too early.
    bool disableOwner = owner > HWND_OBJECT && WinIsWindowEnabled(owner);
    if (disableOwner) WinEnableWindow(owner, FALSE);

    bool scripted = false;
    auto dismissed = [&] {
        // Looked up anew on each call, since a handler may destroy the dialog; a destroyed dialog
        // counts as ended.
        auto* current = ControlOf<DialogData>(hwndDlg);
        return current == nullptr || current->dismissed;
    };
    auto whenIdle = [&] {
        // A scripted act takes precedence. Only when none is left may the unscripted behaviour
        // cancel the dialog, so a script is never cut short by that cancel.
        if (auto act = NextDialogAct(templateId)) {
            scripted = true;
            act(hwndDlg);
            return true;
        }
        if (UnscriptedBehaviour() == presenting::Unscripted::kAnswer)
            WinDismissDlg(hwndDlg, DID_CANCEL);
        return false;
    };
    RunModalLoop(dismissed, whenIdle);

    // The owner is enabled before the focus may be handed to it.
    if (disableOwner) WinEnableWindow(owner, TRUE);
    // A focus that a handler has moved elsewhere is respected. If the earlier focus window has
    // been destroyed meanwhile, the owner takes its place.
    if (FocusIsWithin(hwndDlg) || WinQueryFocus(HWND_DESKTOP) == 0) {
        HWND back = before != 0 && WinIsWindow(0, before) ? before : owner;
        if (back > HWND_OBJECT) WinSetFocus(HWND_DESKTOP, back);
    }
    auto* current = ControlOf<DialogData>(hwndDlg);
    // A dialog destroyed before its result can be read here yields DID_ERROR, whatever was passed
    // to WinDismissDlg.
    ULONG result = current && current->dismissed ? current->result : DID_ERROR;
    RecordDialog({templateId, result, scripted});
    return result;
}

VELMORA_EXPORT ULONG WinDlgBox(HWND hwndParent, HWND hwndOwner, PFNWP pfnDlgProc, HMODULE hmod,
                               ULONG idDlg, PVOID pCreateParams) {
    HWND dialog = WinLoadDlg(hwndParent, hwndOwner, pfnDlgProc, hmod, idDlg, pCreateParams);
    if (dialog == 0) return DID_ERROR;
    ULONG result = WinProcessDlg(dialog);
    WinDestroyWindow(dialog);
    return result;
}

// Only marks and hides the dialog. The modal loop notices the mark at its next check, so the
// calling handler runs on with the controls still there.
VELMORA_EXPORT BOOL WinDismissDlg(HWND hwndDlg, ULONG usResult) {
    auto* data = ControlOf<DialogData>(hwndDlg);
    if (data == nullptr) return FALSE;
    data->dismissed = true;
    data->result = usResult;
    WinShowWindow(hwndDlg, FALSE);
    return TRUE;
}

VELMORA_EXPORT MRESULT WinDefDlgProc(HWND hwndDlg, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG:
            return MRFROMLONG(FALSE);
        case WM_COMMAND:
            // A notebook page is no modal dialog: a command it leaves alone
            // must not hide it.
            if (!IsOfClass(WinQueryWindow(hwndDlg, QW_PARENT), WC_NOTEBOOK)) {
                // The command's id becomes the dialog's result: a button with the id DID_OK makes
                // WinProcessDlg return DID_OK.
                WinDismissDlg(hwndDlg, SHORT1FROMMP(mp1));
            }
            return 0;
        case WM_CLOSE:
            // Closing is turned into a posted cancel command, so the dialog's own procedure can
            // handle it like a press of Cancel.
            WinPostMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL),
                       MPFROM2SHORT(CMDSRC_OTHER, FALSE));
            return 0;
        case WM_CHAR: {
            USHORT flags = SHORT1FROMMP(mp1);
            // Key releases are dropped, so one press acts once, and plain characters mean nothing
            // here.
            if ((flags & KC_KEYUP) || !(flags & KC_VIRTUALKEY)) return 0;
            USHORT key = SHORT2FROMMP(mp2);
            if (MoveByKey(hwndDlg, key, flags)) return MRFROMLONG(TRUE);
            if (key == VK_ENTER || key == VK_NEWLINE) {
                if (HWND button = DefaultButton(hwndDlg)) WinSendMsg(button, BM_CLICK, 0, 0);
            } else if (key == VK_ESC) {
                WinPostMsg(hwndDlg, WM_COMMAND, MPFROMSHORT(DID_CANCEL),
                           MPFROM2SHORT(CMDSRC_OTHER, FALSE));
            }
            return 0;
        }
        default:
            return FrameProc(hwndDlg, msg, mp1, mp2);
    }
}

// A missing control gives 0, the same as a control that answers 0.
VELMORA_EXPORT MRESULT WinSendDlgItemMsg(HWND hwndDlg, ULONG idItem, ULONG msg, MPARAM mp1,
                                         MPARAM mp2) {
    HWND item = WinWindowFromID(hwndDlg, idItem);
    return item ? WinSendMsg(item, msg, mp1, mp2) : 0;
}

VELMORA_EXPORT BOOL WinSetDlgItemText(HWND hwndDlg, ULONG idItem, PCSZ pszText) {
    return WinSetWindowText(WinWindowFromID(hwndDlg, idItem), pszText);
}

VELMORA_EXPORT ULONG WinQueryDlgItemText(HWND hwndDlg, ULONG idItem, LONG cchBufferMax,
                                         PSZ pchBuffer) {
    return static_cast<ULONG>(
        WinQueryWindowText(WinWindowFromID(hwndDlg, idItem), cchBufferMax, pchBuffer));
}

VELMORA_EXPORT BOOL WinEnableControl(HWND hwndDlg, ULONG idItem, BOOL fEnable) {
    return WinEnableWindow(WinWindowFromID(hwndDlg, idItem), fEnable);
}

VELMORA_EXPORT USHORT WinCheckButton(HWND hwndDlg, ULONG idItem, USHORT usCheckState) {
    return SHORT1FROMMR(
        WinSendDlgItemMsg(hwndDlg, idItem, BM_SETCHECK, MPFROMSHORT(usCheckState), 0));
}

// Because of that, 0 means either unchecked or no such control.
VELMORA_EXPORT USHORT WinQueryButtonCheckstate(HWND hwndDlg, ULONG idItem) {
    return SHORT1FROMMR(WinSendDlgItemMsg(hwndDlg, idItem, BM_QUERYCHECK, 0, 0));
}

VELMORA_EXPORT BOOL WinMapDlgPoints(HWND /*hwndDlg*/, PPOINTL prgwptl, ULONG cwpt,
                                    BOOL fCalcWindowCoords) {
    if (prgwptl == nullptr) return FALSE;
    for (ULONG i = 0; i < cwpt; ++i) {
        POINTL& point = prgwptl[i];
        // Going back, a character is 4 units wide and 8 high: with a font width of 8, 20 pels are
        // 20 * 4 / 8 = 10 units. The division drops the remainder, so 5 pels give 2. Points are
        // converted in place.
        point = fCalcWindowCoords
                    ? POINTL{DialogUnitsToPelsX(point.x), DialogUnitsToPelsY(point.y)}
                    : POINTL{point.x * 4 / DialogFontWidth(), point.y * 8 / DialogFontHeight()};
    }
    return TRUE;
}
