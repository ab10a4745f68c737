/*
 * Implements the notebook control: each window keeps an ordered list of pages, and the BKM_
 * messages read or change it. Pages are addressed by id, while their place in the vector gives the
 * notebook order and ties minor pages to the major page before them. Turning to a page, attaching
 * a page window, setting tab sizes and resizing all end in ShowOnly, which fits the top page to
 * the computed layout and hides the other page windows. The data is created at WM_CREATE; until it
 * exists, other messages go to the default procedure.
 */
#include "notebook.h"

#include <algorithm>

#include "controls.h"
#include "dialog_keys.h"
#include "notebook_layout.h"
#include "text.h"
#include "window_class.h"

namespace velmora::win {
namespace {

// The pointer leads into the vector, so it holds only until a page is inserted or deleted.
NotebookPage* FindPage(NotebookData& data, ULONG id) {
    auto found = std::find_if(data.pages.begin(), data.pages.end(),
                              [&](const NotebookPage& page) { return page.id == id; });
    return found == data.pages.end() ? nullptr : &*found;
}

long IndexOf(const NotebookData& data, ULONG id) {
    for (size_t i = 0; i < data.pages.size(); ++i) {
        if (data.pages[i].id == id) return static_cast<long>(i);
    }
    return -1;
}

// Pages without BKA_AUTOPAGESIZE keep the size and place they have. The flags leave out the
// z-order, so the 0 passed as the window to insert behind has no effect.
void FitPage(HWND notebook, const NotebookPage& page) {
    if (page.window == 0 || !(page.style & BKA_AUTOPAGESIZE)) return;
    RECTL rect = NotebookPageRect(notebook);
    WinSetWindowPos(page.window, 0, rect.xLeft, rect.yBottom, rect.xRight - rect.xLeft,
                    rect.yTop - rect.yBottom, SWP_MOVE | SWP_SIZE);
}

void ShowOnly(HWND notebook, NotebookData& data) {
    // A copy: showing a page runs its window procedure.
    const std::vector<NotebookPage> pages = data.pages;
    // Read once, so that the whole pass agrees on one page even if a window procedure turns the
    // notebook meanwhile.
    ULONG top = data.topPage;
    for (const NotebookPage& page : pages) {
        if (page.window == 0) continue;
        // Fitted before it is shown, so the page appears at its final size.
        if (page.id == top) FitPage(notebook, page);
        WinShowWindow(page.window, page.id == top);
    }
}

// Answers FALSE and changes nothing for an unknown id. Turning to the page already on top fits and
// shows it again but does not notify the owner.
MRESULT TurnTo(HWND notebook, NotebookData& data, ULONG id) {
    if (FindPage(data, id) == nullptr) return MRFROMLONG(FALSE);
    ULONG previous = data.topPage;
    // Set before ShowOnly, which reads it both to pick the visible window and, through the layout,
    // to size the page.
    data.topPage = id;
    ShowOnly(notebook, data);
    if (previous != id) {
        // The notification lives on the stack; that works because WinSendMsg returns only after
        // the owner has handled it.
        PAGESELECTNOTIFY notify{notebook, previous, id};
        WinSendMsg(WinQueryWindow(notebook, QW_OWNER), WM_CONTROL,
                   MPFROM2SHORT(WinQueryWindowUShort(notebook, QWS_ID), BKN_PAGESELECTED),
                   MPFROMP(&notify));
    }
    return MRFROMLONG(TRUE);
}

// The relative page matters only for BKA_NEXT and BKA_PREV; with an unknown one these insert
// nothing. With pages 1 and 2, BKA_NEXT relative to 1 gives index 1 and the order 1, 3, 2;
// BKA_PREV relative to 1 gives index 0 and the order 3, 1, 2. Ids start at 1, so the answer 0 can
// mean failure.
MRESULT Insert(NotebookData& data, ULONG relative, USHORT style, USHORT order) {
    long at = IndexOf(data, relative);
    size_t index;
    switch (order) {
        case BKA_FIRST:
            index = 0;
            break;
        case BKA_LAST:
            index = data.pages.size();
            break;
        case BKA_NEXT:
            if (at < 0) return 0;
            index = at + 1;
            break;
        case BKA_PREV:
            if (at < 0) return 0;
            index = at;
            break;
        default:
            return 0;
    }
    NotebookPage page;
    // Ids come from a counter and not from the position, so they stay valid when pages move, and
    // the next insert does not revive a deleted page's id.
    page.id = data.nextId++;
    page.style = style;
    data.pages.insert(data.pages.begin() + index, page);
    if (data.topPage == 0) data.topPage = page.id;  // the first page starts on top
    return MRFROMLONG(page.id);
}

// Works on the half-open range from first to last; BKA_ALL keeps the full range and ignores the
// id. With major page 1, minor pages 2 and 3 and major page 4, BKA_TAB on page 1 moves last from 1
// to 3 and leaves page 4, while BKA_SINGLE removes page 1 alone.
MRESULT Delete(HWND notebook, NotebookData& data, ULONG id, USHORT which) {
    long at = IndexOf(data, id);
    size_t first = 0, last = data.pages.size();
    if (which == BKA_SINGLE || which == BKA_TAB) {
        if (at < 0) return MRFROMLONG(FALSE);
        first = at;
        last = at + 1;
        // A major tab takes its minor pages with it.
        if (which == BKA_TAB) {
            while (last < data.pages.size() && (data.pages[last].style & BKA_MINOR)) ++last;
        }
    } else if (which != BKA_ALL) {
        return MRFROMLONG(FALSE);
    }
    bool topGone = false;
    for (size_t i = first; i < last; ++i) {
        // The page's window is hidden, not destroyed: deleting a page only drops the notebook's
        // reference to it.
        if (data.pages[i].window) WinShowWindow(data.pages[i].window, FALSE);
        topGone |= data.pages[i].id == data.topPage;
    }
    data.pages.erase(data.pages.begin() + first, data.pages.begin() + last);
    if (topGone) {
        // Cleared first, so TurnTo sees a change and tells the owner, with 0 as the previous page.
        // If no page is left it stays 0, and the next page inserted goes on top.
        data.topPage = 0;
        if (!data.pages.empty()) TurnTo(notebook, data, data.pages.front().id);
    }
    return MRFROMLONG(TRUE);
}

MRESULT QueryPageId(const NotebookData& data, ULONG id, USHORT which) {
    if (data.pages.empty()) return 0;
    long at = IndexOf(data, id);
    switch (which) {
        case BKA_FIRST:
            return MRFROMLONG(data.pages.front().id);
        case BKA_LAST:
            return MRFROMLONG(data.pages.back().id);
        case BKA_TOP:
            return MRFROMLONG(data.topPage);
        case BKA_NEXT:
            // An unknown id gives -1; without the first test, -1 + 1 would wrongly name the first
            // page as its successor.
            return at >= 0 && at + 1 < static_cast<long>(data.pages.size())
                       ? MRFROMLONG(data.pages[at + 1].id)
                       : 0;
        case BKA_PREV:
            return at > 0 ? MRFROMLONG(data.pages[at - 1].id) : 0;
        default:
            return 0;
    }
}

// TRUE: the page rectangle of a notebook at `rect`; FALSE: the notebook
// rectangle that holds a page at `rect`. Every band has a fixed size, so
// the page lies the same distances inside the notebook at any size.
MRESULT CalcPageRect(HWND notebook, const NotebookData& data, PRECTL rect, BOOL pageFromNotebook) {
    if (rect == nullptr) return MRFROMLONG(FALSE);
    ULONG style = WinQueryWindowULong(notebook, QWL_STYLE);
    SIZEL size{rect->xRight - rect->xLeft, rect->yTop - rect->yBottom};
    // The layout clamps rectangles that would turn negative, which would spoil the distances, so
    // the reverse case measures on a notebook with ample room. For a 200 by 100 page, 80 wide
    // major tabs on the right and no other bands, the distances are 4 left, 84 right and 4 at top
    // and bottom, so the notebook becomes 288 by 108.
    if (!pageFromNotebook) size = SIZEL{size.cx + 4096, size.cy + 4096};
    RECTL page =
        LayOutNotebook(style, size, data.pages, data.topPage, data.majorTab, data.minorTab).page;
    LONG left = page.xLeft, bottom = page.yBottom;
    LONG right = size.cx - page.xRight, top = size.cy - page.yTop;
    if (pageFromNotebook) {
        *rect = RECTL{rect->xLeft + left, rect->yBottom + bottom, rect->xRight - right,
                      rect->yTop - top};
    } else {
        *rect = RECTL{rect->xLeft - left, rect->yBottom - bottom, rect->xRight + right,
                      rect->yTop + top};
    }
    return MRFROMLONG(TRUE);
}

MRESULT QueryText(const std::string& text, MPARAM mp2) {
    auto* booktext = reinterpret_cast<PBOOKTEXT>(mp2);
    if (booktext == nullptr) return 0;
    return MRFROMLONG(CopyText(text, static_cast<LONG>(booktext->textLen), booktext->pString));
}

// Tab from the notebook (its tabs) enters the top page at its first tab
// stop, Shift+Tab at its last.
bool EntersTopPage(const NotebookData& data, USHORT flags, USHORT key) {
    if ((flags & (KC_KEYUP | KC_ALT | KC_CTRL)) || !(flags & KC_VIRTUALKEY)) return false;
    if (key != VK_TAB && key != VK_BACKTAB) return false;
    auto top = std::find_if(data.pages.begin(), data.pages.end(),
                            [&](const NotebookPage& page) { return page.id == data.topPage; });
    if (top == data.pages.end() || top->window == 0) return false;
    // VK_BACKTAB goes backward with or without Shift, VK_TAB only with it.
    bool forward = key == VK_TAB && !(flags & KC_SHIFT);
    HWND stop = DialogTabStop(top->window, 0, forward);
    if (stop != 0) WinSetFocus(HWND_DESKTOP, stop);
    // With no tab stop in the page the key counts as unused, and WM_CHAR passes it to the default
    // procedure.
    return stop != 0;
}

}  // namespace

NotebookLayout LayOutNotebook(HWND notebook) {
    RECTL rect{0, 0, 0, 0};
    auto* data = ControlOf<NotebookData>(notebook);
    // Without notebook data or a window rectangle every part comes back empty. A window's own
    // rectangle starts at 0,0, so its right and top edges serve as width and height below.
    if (data == nullptr || !WinQueryWindowRect(notebook, &rect)) return {};
    return LayOutNotebook(WinQueryWindowULong(notebook, QWL_STYLE), {rect.xRight, rect.yTop},
                          data->pages, data->topPage, data->majorTab, data->minorTab);
}

RECTL NotebookPageRect(HWND notebook) {
    return LayOutNotebook(notebook).page;
}

MRESULT NotebookProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == WM_CREATE) {
        SetControlData(hwnd, std::make_unique<NotebookData>());
        return 0;
    }
    auto* data = ControlOf<NotebookData>(hwnd);
    if (data == nullptr) return WinDefWindowProc(hwnd, msg, mp1, mp2);
    // Decoded once for the page messages; BKM_SETDIMENSIONS, BKM_CALCPAGERECT and WM_CHAR carry
    // something else in mp1 and unpack it themselves.
    ULONG id = LONGFROMMP(mp1);
    switch (msg) {
        case BKM_INSERTPAGE:
            return Insert(*data, id, SHORT1FROMMP(mp2), SHORT2FROMMP(mp2));
        case BKM_DELETEPAGE:
            return Delete(hwnd, *data, id, SHORT1FROMMP(mp2));
        case BKM_TURNTOPAGE:
            return TurnTo(hwnd, *data, id);
        case BKM_QUERYPAGECOUNT:
            return MRFROMSHORT(data->pages.size());
        case BKM_QUERYPAGEID:
            return QueryPageId(*data, id, SHORT1FROMMP(mp2));
        case BKM_QUERYPAGESTYLE: {
            NotebookPage* page = FindPage(*data, id);
            return page ? MRFROMSHORT(page->style) : 0;
        }
        case BKM_SETPAGEWINDOWHWND: {
            NotebookPage* page = FindPage(*data, id);
            if (page == nullptr) return MRFROMLONG(FALSE);
            page->window = HWNDFROMMP(mp2);
            // A window attached to a page that is not on top may already be visible, so it has to
            // be hidden here.
            ShowOnly(hwnd, *data);
            return MRFROMLONG(TRUE);
        }
        case BKM_QUERYPAGEWINDOWHWND: {
            NotebookPage* page = FindPage(*data, id);
            return page ? MRFROMLONG(page->window) : 0;
        }
        case BKM_SETTABTEXT:
        case BKM_SETSTATUSLINETEXT: {
            NotebookPage* page = FindPage(*data, id);
            if (page == nullptr) return MRFROMLONG(FALSE);
            // The text is copied into the page, so the caller may free its buffer; a null pointer
            // clears the text.
            auto* text = reinterpret_cast<PCSZ>(mp2);
            (msg == BKM_SETTABTEXT ? page->tabText : page->statusText) = text ? text : "";
            return MRFROMLONG(TRUE);
        }
        case BKM_QUERYTABTEXT:
        case BKM_QUERYSTATUSLINETEXT: {
            NotebookPage* page = FindPage(*data, id);
            if (page == nullptr) return 0;
            return QueryText(msg == BKM_QUERYTABTEXT ? page->tabText : page->statusText, mp2);
        }
        case BKM_SETDIMENSIONS: {
            SIZEL size{SHORT1FROMMP(mp1), SHORT2FROMMP(mp1)};
            USHORT which = SHORT1FROMMP(mp2);
            if (which == BKA_MAJORTAB) {
                data->majorTab = size;
            } else if (which == BKA_MINORTAB) {
                data->minorTab = size;
            } else {
                return MRFROMLONG(FALSE);
            }
            // The tab bands take their room from the page, so the top page must be fitted again.
            ShowOnly(hwnd, *data);
            return MRFROMLONG(TRUE);
        }
        case BKM_CALCPAGERECT:
            return CalcPageRect(hwnd, *data, static_cast<PRECTL>(PVOIDFROMMP(mp1)),
                                LONGFROMMP(mp2));
        case WM_SIZE:
            ShowOnly(hwnd, *data);
            return 0;
        case WM_CHAR:
            if (EntersTopPage(*data, SHORT1FROMMP(mp1), SHORT2FROMMP(mp2))) {
                return MRFROMLONG(TRUE);
            }
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
        default:
            return WinDefWindowProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace velmora::win
