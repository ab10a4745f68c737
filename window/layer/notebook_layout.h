// Where a notebook draws its parts, from its style word and its pages: the
// layer sizes pages by it and the presenter draws by it.
#pragma once

#include <velmora/win.h>

#include <vector>

namespace velmora::win {

struct NotebookPage;

struct NotebookLayout {
    RECTL page = {0, 0, 0, 0};
    RECTL majorTabs = {0, 0, 0, 0};   // the strip the major tabs stand in
    RECTL minorTabs = {0, 0, 0, 0};   // empty when no minor tab is shown
    RECTL statusLine = {0, 0, 0, 0};  // empty when no page has status text
    bool pageButtons = false;         // page-turn buttons at the status line's end
};

// `size` is the notebook's window size, `topPage` the id of the page on top.
NotebookLayout LayOutNotebook(ULONG style, SIZEL size, const std::vector<NotebookPage>& pages,
                              ULONG topPage, SIZEL majorTab, SIZEL minorTab);

}  // namespace velmora::win
