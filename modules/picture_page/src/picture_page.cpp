/*
 * Builds the dialog rows of a picture page and runs its controls. PicturePageStart derives limits
 * and enabling from the picture count. A push button then reads the spins, has the controls locked
 * and posts the chosen range to the main client, and UM_RUNDONE enables again what the count
 * permits. No state is kept here: the user's choice lives in the controls, and the count comes in
 * with each call. Whole blocks of controls are switched by looping over ids, so the order of the
 * ids matters as much as their values.
 */
#include "velmora/picture_page.h"

#include <velmora/access_module.h>

namespace velmora {
namespace {

void Enable(const PicturePage& p, ULONG first, ULONG last, BOOL enable) {
    for (ULONG id = first; id <= last; ++id) WinEnableControl(p.page, id, enable);
}

void EnableRangeSpins(const PicturePage& p, BOOL enable) {
    // ToSpin() + 1 takes in the static text after the second spin, so base + 10 to base + 13 are
    // switched: both spins and the words beside them.
    Enable(p, p.ids.FromSpin(), p.ids.ToSpin() + 1, enable);
}

LONG SpinValue(const PicturePage& p, ULONG id) {
    LONG value = 0;
    // The length 0 beside the flag asks for the number itself, written as a LONG, instead of text.
    // If the control does not answer, the result stays 0.
    WinSendDlgItemMsg(p.page, id, SPBM_QUERYVALUE, MPFROMP(&value),
                      MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
    return value;
}

void SetSpin(const PicturePage& p, ULONG id, LONG lower, LONG upper, LONG value) {
    // The message takes the upper limit first. Limits are set before the value so that the value
    // meets the new range and not the old one.
    WinSendDlgItemMsg(p.page, id, SPBM_SETLIMITS, MPFROMLONG(upper), MPFROMLONG(lower));
    WinSendDlgItemMsg(p.page, id, SPBM_SETCURRENTVALUE, MPFROMLONG(value), 0);
}

bool PartChecked(const PicturePage& p) {
    return SHORT1FROMMR(WinSendDlgItemMsg(p.page, p.ids.Part(), BM_QUERYCHECK, 0, 0)) != 0;
}

void AskForRun(const PicturePage& p, bool thumbnails, LONG first, LONG last) {
    // The lock is sent, so it has been handled before the request goes out and a second press
    // cannot ask for another run in between. The run itself is posted, which lets the button's
    // handler return without waiting for it.
    WinSendMsg(p.lockTarget != 0 ? p.lockTarget : p.page, UM_LOCKCONTROLS, 0, 0);
    WinPostMsg(p.mainClient, thumbnails ? UM_SHOWTHUMBNAILS : UM_SHOWPICTURES,
               AM_MP_PAIR(first, last), 0);
}

}  // namespace

PicturePageRows PicturePageTemplate(ULONG base, PCSZ countText) {
    constexpr ULONG kText = WS_VISIBLE | SS_TEXT | DT_LEFT;
    constexpr ULONG kGroup = WS_VISIBLE | SS_GROUPBOX;
    constexpr ULONG kPush = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
    constexpr ULONG kSpin =
        WS_VISIBLE | WS_TABSTOP | SPBS_NUMERICONLY | SPBS_MASTER | SPBS_JUSTRIGHT;
    constexpr ULONG kRadio = WS_VISIBLE | BS_AUTORADIOBUTTON;
    // WS_GROUP starts a new group. The radio buttons at base + 8 and base + 9 share one, so
    // checking either clears the other, and the flag on the spin at base + 10 ends that group.
    // Vertical positions count from the bottom, which puts the range box (y 8) below the single
    // picture box (y 84).
    return {{
        {WC_STATIC, countText, base + 1, 20, 148, 100, 10, kText},
        {WC_STATIC, "1枚分イメージ表示", base + 2, 20, 84, 178, 58, kGroup},
        {WC_SPINBUTTON, "", base + 3, 80, 116, 30, 12, kSpin | WS_GROUP},
        {WC_STATIC, "枚目", base + 4, 112, 116, 24, 10, kText},
        {WC_BUTTON, "小イメージ(~S)", base + 5, 35, 92, 70, 16, kPush},
        {WC_BUTTON, "通常イメージ(~N)", base + 6, 113, 92, 70, 16, kPush},
        {WC_STATIC, "まとめてイメージ表示", base + 7, 20, 8, 178, 70, kGroup},
        {WC_BUTTON, "全部(~A)", base + 8, 30, 54, 40, 10, kRadio | WS_TABSTOP | WS_GROUP},
        {WC_BUTTON, "一部(~P)", base + 9, 30, 40, 40, 10, kRadio},
        {WC_SPINBUTTON, "", base + 10, 80, 40, 30, 12, kSpin | WS_GROUP},
        {WC_STATIC, "枚目～", base + 11, 112, 40, 24, 10, kText},
        {WC_SPINBUTTON, "", base + 12, 138, 40, 30, 12, kSpin},
        {WC_STATIC, "枚目", base + 13, 170, 40, 24, 10, kText},
        {WC_BUTTON, "小イメージ(~T)", base + 14, 35, 16, 70, 16, kPush | WS_GROUP},
        {WC_BUTTON, "通常イメージ(~O)", base + 15, 113, 16, 70, 16, kPush},
    }};
}

// The texts at base + 4 and base + 13 are the same and share one row. The count text has no row
// here, so a module brings its own in `moduleRows`.
std::vector<TRANSLATIONROW> PicturePageEnglish(std::initializer_list<TRANSLATIONROW> moduleRows) {
    // The number spins say what they count; the "th" of the Japanese texts
    // has no place in English.
    std::vector<TRANSLATIONROW> rows = {
        {"1枚分イメージ表示", "Show one picture"},
        {"枚目", ""},
        {"小イメージ(~S)", "~Small image"},
        {"通常イメージ(~N)", "~Normal image"},
        {"まとめてイメージ表示", "Show several pictures"},
        {"全部(~A)", "~All"},
        {"一部(~P)", "~Part"},
        {"枚目～", "to"},
        {"小イメージ(~T)", "~Thumbnails"},
        {"通常イメージ(~O)", "N~ormal images"},
    };
    rows.insert(rows.end(), moduleRows);
    return rows;
}

void PicturePageStart(const PicturePage& p, const std::string& countText) {
    WinSetDlgItemText(p.page, p.ids.CountText(), countText.c_str());
    if (p.count > 1) {
        SetSpin(p, p.ids.PictureSpin(), 1, p.count, 1);
        // From ends one short of the count and To begins at 2, so a part has at least two
        // pictures. With five pictures From runs 1..4 and To 2..5, starting as 1 to 5.
        SetSpin(p, p.ids.FromSpin(), 1, p.count - 1, 1);
        SetSpin(p, p.ids.ToSpin(), 2, p.count, p.count);
        // All is the starting choice, so the range spins stay disabled until Part is picked.
        WinSendDlgItemMsg(p.page, p.ids.All(), BM_SETCHECK, MPFROMSHORT(1), 0);
        WinSendDlgItemMsg(p.page, p.ids.Part(), BM_SETCHECK, MPFROMSHORT(0), 0);
        EnableRangeSpins(p, FALSE);
        return;
    }
    // Fewer than two pictures make no range, so everything from base + 7 to base + 15 is disabled.
    Enable(p, p.ids.RangeGroup(), p.ids.Last(), FALSE);
    if (p.count == 1) {
        SetSpin(p, p.ids.PictureSpin(), 1, 1, 1);
        return;
    }
    for (ULONG id :
         {p.ids.SingleGroup(), p.ids.PictureSpin(), p.ids.SingleThumbnail(), p.ids.SinglePicture()})
        WinEnableControl(p.page, id, FALSE);
}

bool PicturePageCommand(const PicturePage& p, ULONG id) {
    if (id == p.ids.SingleThumbnail() || id == p.ids.SinglePicture()) {
        // A single picture is asked for as a range with equal ends: 7 in the spin becomes 7 to 7.
        const LONG picture = SpinValue(p, p.ids.PictureSpin());
        AskForRun(p, id == p.ids.SingleThumbnail(), picture, picture);
        return true;
    }
    if (id == p.ids.RangeThumbnails() || id == p.ids.RangePictures()) {
        const bool part = PartChecked(p);
        // While All is checked the spins are ignored, whatever they hold, and the range is 1 to
        // the count.
        const LONG first = part ? SpinValue(p, p.ids.FromSpin()) : 1;
        const LONG last = part ? SpinValue(p, p.ids.ToSpin()) : p.count;
        AskForRun(p, id == p.ids.RangeThumbnails(), first, last);
        return true;
    }
    return false;
}

// Each range spin moves the other's limit so that the first picture stays below the last. With ten
// pictures, From at 3 limits To to 4..10, and To at 6 limits From to 1..5.
void PicturePageControl(const PicturePage& p, ULONG id) {
    if (id == p.ids.All()) {
        EnableRangeSpins(p, FALSE);
    } else if (id == p.ids.Part()) {
        EnableRangeSpins(p, TRUE);
    } else if (id == p.ids.FromSpin()) {
        WinSendDlgItemMsg(p.page, p.ids.ToSpin(), SPBM_SETLIMITS, MPFROMLONG(p.count),
                          MPFROMLONG(SpinValue(p, p.ids.FromSpin()) + 1));
    } else if (id == p.ids.ToSpin()) {
        WinSendDlgItemMsg(p.page, p.ids.FromSpin(), SPBM_SETLIMITS,
                          MPFROMLONG(SpinValue(p, p.ids.ToSpin()) - 1), MPFROMLONG(1));
    }
}

void PicturePageLock(const PicturePage& p) {
    // Starts at base + 2, so the count text at base + 1 is not greyed during a run.
    Enable(p, p.ids.SingleGroup(), p.ids.Last(), FALSE);
}

void PicturePageUnlock(const PicturePage& p) {
    if (p.count > 1) {
        // The range spins are missing from this list on purpose: they come back only while Part is
        // checked, otherwise unlocking would open them under All.
        for (ULONG id : {p.ids.RangeGroup(), p.ids.All(), p.ids.Part(), p.ids.RangeThumbnails(),
                         p.ids.RangePictures()})
            WinEnableControl(p.page, id, TRUE);
        if (PartChecked(p)) EnableRangeSpins(p, TRUE);
    }
    if (p.count > 0) Enable(p, p.ids.SingleGroup(), p.ids.SinglePicture(), TRUE);
}

bool PicturePageMessage(const PicturePage& p, ULONG msg, MPARAM mp1) {
    switch (msg) {
        case WM_COMMAND:
            // The result is dropped: a WM_COMMAND with an unknown id also counts as handled, so
            // the caller does not pass it on to its default procedure.
            PicturePageCommand(p, SHORT1FROMMP(mp1));
            return true;
        case WM_CONTROL:
            PicturePageControl(p, SHORT1FROMMP(mp1));
            return true;
        case UM_LOCKCONTROLS:
            PicturePageLock(p);
            return true;
        case UM_RUNDONE:
            PicturePageUnlock(p);
            return true;
        default:
            return false;
    }
}

}  // namespace velmora
