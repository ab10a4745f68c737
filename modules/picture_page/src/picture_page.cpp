#include "velmora/picture_page.h"

#include <velmora/access_module.h>

namespace velmora {
namespace {

void Enable(const PicturePage& p, ULONG first, ULONG last, BOOL enable) {
    for (ULONG id = first; id <= last; ++id) WinEnableControl(p.page, id, enable);
}

void EnableRangeSpins(const PicturePage& p, BOOL enable) {
    Enable(p, p.ids.FromSpin(), p.ids.ToSpin() + 1, enable);
}

LONG SpinValue(const PicturePage& p, ULONG id) {
    LONG value = 0;
    WinSendDlgItemMsg(p.page, id, SPBM_QUERYVALUE, MPFROMP(&value),
                      MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
    return value;
}

void SetSpin(const PicturePage& p, ULONG id, LONG lower, LONG upper, LONG value) {
    WinSendDlgItemMsg(p.page, id, SPBM_SETLIMITS, MPFROMLONG(upper), MPFROMLONG(lower));
    WinSendDlgItemMsg(p.page, id, SPBM_SETCURRENTVALUE, MPFROMLONG(value), 0);
}

bool PartChecked(const PicturePage& p) {
    return SHORT1FROMMR(WinSendDlgItemMsg(p.page, p.ids.Part(), BM_QUERYCHECK, 0, 0)) != 0;
}

void AskForRun(const PicturePage& p, bool thumbnails, LONG first, LONG last) {
    WinSendMsg(p.lockTarget != 0 ? p.lockTarget : p.page, UM_LOCKCONTROLS, 0, 0);
    WinPostMsg(p.mainClient, thumbnails ? UM_SHOWTHUMBNAILS : UM_SHOWPICTURES,
               AM_MP_PAIR(first, last), 0);
}

}  // namespace

void PicturePageStart(const PicturePage& p, const std::string& countText) {
    WinSetDlgItemText(p.page, p.ids.CountText(), countText.c_str());
    if (p.count > 1) {
        SetSpin(p, p.ids.PictureSpin(), 1, p.count, 1);
        SetSpin(p, p.ids.FromSpin(), 1, p.count - 1, 1);
        SetSpin(p, p.ids.ToSpin(), 2, p.count, p.count);
        WinSendDlgItemMsg(p.page, p.ids.All(), BM_SETCHECK, MPFROMSHORT(1), 0);
        WinSendDlgItemMsg(p.page, p.ids.Part(), BM_SETCHECK, MPFROMSHORT(0), 0);
        EnableRangeSpins(p, FALSE);
        return;
    }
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
        const LONG picture = SpinValue(p, p.ids.PictureSpin());
        AskForRun(p, id == p.ids.SingleThumbnail(), picture, picture);
        return true;
    }
    if (id == p.ids.RangeThumbnails() || id == p.ids.RangePictures()) {
        const bool part = PartChecked(p);
        const LONG first = part ? SpinValue(p, p.ids.FromSpin()) : 1;
        const LONG last = part ? SpinValue(p, p.ids.ToSpin()) : p.count;
        AskForRun(p, id == p.ids.RangeThumbnails(), first, last);
        return true;
    }
    return false;
}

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
    Enable(p, p.ids.SingleGroup(), p.ids.Last(), FALSE);
}

void PicturePageUnlock(const PicturePage& p) {
    if (p.count > 1) {
        for (ULONG id : {p.ids.RangeGroup(), p.ids.All(), p.ids.Part(), p.ids.RangeThumbnails(),
                         p.ids.RangePictures()})
            WinEnableControl(p.page, id, TRUE);
        if (PartChecked(p)) EnableRangeSpins(p, TRUE);
    }
    if (p.count > 0) Enable(p, p.ids.SingleGroup(), p.ids.SinglePicture(), TRUE);
}

}  // namespace velmora
