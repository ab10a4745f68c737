// The page every access module shows for a camera's pictures: a count, one
// picture by number, or all or part of them as a range, each as thumbnails
// or full pictures. The three modules differ only in the first control id
// and in where the lock goes; the ids follow the first one in a fixed order.
#pragma once

#include <velmora/win.h>

#include <array>
#include <initializer_list>
#include <string>
#include <vector>

namespace velmora {

struct PicturePageIds {
    ULONG base;  // the page's first id; its controls are base + 1 .. base + 15
    ULONG CountText() const { return base + 1; }
    ULONG SingleGroup() const { return base + 2; }
    ULONG PictureSpin() const { return base + 3; }
    ULONG SingleThumbnail() const { return base + 5; }
    ULONG SinglePicture() const { return base + 6; }
    ULONG RangeGroup() const { return base + 7; }
    ULONG All() const { return base + 8; }
    ULONG Part() const { return base + 9; }
    ULONG FromSpin() const { return base + 10; }
    ULONG ToSpin() const { return base + 12; }
    ULONG RangeThumbnails() const { return base + 14; }
    ULONG RangePictures() const { return base + 15; }
    ULONG Last() const { return base + 15; }
};

// The page's controls as dialog rows (dialog units), with the count text
// the page shows until it starts.
using PicturePageRows = std::array<DLGITEMROW, 15>;
PicturePageRows PicturePageTemplate(ULONG base, PCSZ countText);
// The English rows of the page's texts followed by a module's own.
std::vector<TRANSLATIONROW> PicturePageEnglish(std::initializer_list<TRANSLATIONROW> moduleRows);

struct PicturePage {
    PicturePageIds ids;
    HWND page = 0;
    HWND mainClient = 0;  // velmora's main client: runs are asked of it
    HWND lockTarget = 0;  // told UM_LOCKCONTROLS before a run; 0 = the page itself
    LONG count = 0;       // pictures offered; 0 also when the count is unknown
};

// Fills the count text and sets spins, radio buttons and enabling for the
// count (UM_INIT).
void PicturePageStart(const PicturePage& p, const std::string& countText);

// A push button: locks the controls and asks velmora for the pictures or
// thumbnails chosen. False for an id that is not one of the four buttons.
bool PicturePageCommand(const PicturePage& p, ULONG id);

// WM_CONTROL from the radio buttons and range spins (any notification code).
void PicturePageControl(const PicturePage& p, ULONG id);

// UM_LOCKCONTROLS and UM_RUNDONE.
void PicturePageLock(const PicturePage& p);
void PicturePageUnlock(const PicturePage& p);

// The messages above as a page procedure gets them: WM_COMMAND, WM_CONTROL,
// UM_LOCKCONTROLS and UM_RUNDONE. False for any other message.
bool PicturePageMessage(const PicturePage& p, ULONG msg, MPARAM mp1);

}  // namespace velmora
