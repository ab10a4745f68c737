// The two looks of a notebook. The tabbed-dialog look (BKS_TABBEDDIALOG)
// puts the major tabs in a row on top and reaches minor pages with
// page-turn buttons beside the status line, whatever the tab-side bits say.
// The classic look puts the major tabs on the side the style names and the
// minor tabs of the section on top in a row below the page. Back pages are
// not drawn and take no room.
#include "notebook_layout.h"

#include <algorithm>

#include "notebook.h"

namespace velmora::win {
namespace {

constexpr LONG kMargin = 4;
constexpr LONG kStatusLineHeight = 22;

RECTL Rect(LONG left, LONG bottom, LONG right, LONG top) {
    return RECTL{left, bottom, std::max(left, right), std::max(bottom, top)};
}

bool SectionHasMinorPages(const std::vector<NotebookPage>& pages, ULONG topPage) {
    // The section of the top page: its major page and the minor pages after it.
    size_t top = 0;
    while (top < pages.size() && pages[top].id != topPage) ++top;
    if (top == pages.size()) return false;
    size_t first = top;
    while (first > 0 && (pages[first].style & BKA_MINOR)) --first;
    size_t last = first + 1;
    while (last < pages.size() && (pages[last].style & BKA_MINOR)) ++last;
    return std::any_of(pages.begin() + first, pages.begin() + last,
                       [](const NotebookPage& page) { return page.style & BKA_MINOR; });
}

}  // namespace

NotebookLayout LayOutNotebook(ULONG style, SIZEL size, const std::vector<NotebookPage>& pages,
                              ULONG topPage, SIZEL majorTab, SIZEL minorTab) {
    NotebookLayout layout;
    bool statusText = std::any_of(pages.begin(), pages.end(), [](const NotebookPage& page) {
        return page.style & BKA_STATUSTEXTON;
    });
    bool minorPages = std::any_of(pages.begin(), pages.end(),
                                  [](const NotebookPage& page) { return page.style & BKA_MINOR; });
    LONG left = kMargin, bottom = kMargin, right = size.cx - kMargin, top = size.cy - kMargin;
    bool tabbed = (style & BKS_TABBEDDIALOG) != 0;
    if (tabbed) {
        layout.pageButtons = minorPages;
        if (statusText || minorPages) {
            layout.statusLine = Rect(left, bottom, right, bottom + kStatusLineHeight);
            bottom += kStatusLineHeight;
        }
        layout.majorTabs = Rect(left, top - majorTab.cy, right, top);
        top -= majorTab.cy;
    } else {
        if (statusText) {
            layout.statusLine = Rect(left, bottom, right, bottom + kStatusLineHeight);
            bottom += kStatusLineHeight;
        }
        if (style & BKS_MAJORTABLEFT) {
            layout.majorTabs = Rect(left, bottom, left + majorTab.cx, top);
            left += majorTab.cx;
        } else if (style & BKS_MAJORTABTOP) {
            layout.majorTabs = Rect(left, top - majorTab.cy, right, top);
            top -= majorTab.cy;
        } else if (style & BKS_MAJORTABBOTTOM) {
            layout.majorTabs = Rect(left, bottom, right, bottom + majorTab.cy);
            bottom += majorTab.cy;
        } else {
            layout.majorTabs = Rect(right - majorTab.cx, bottom, right, top);
            right -= majorTab.cx;
        }
        if (SectionHasMinorPages(pages, topPage)) {
            layout.minorTabs = Rect(left, bottom, right, bottom + minorTab.cy);
            bottom += minorTab.cy;
        }
    }
    layout.page = Rect(left, bottom, right, top);
    return layout;
}

}  // namespace velmora::win
