// Notebooks: pages with major and minor tabs, each page a window (usually a
// dialog) that the notebook shows while its page is on top.
#pragma once

#include <velmora/win.h>

#include <string>
#include <vector>

#include "window_record.h"

namespace velmora::win {

struct NotebookPage {
    ULONG id = 0;
    USHORT style = 0;  // BKA_MAJOR, BKA_MINOR, BKA_AUTOPAGESIZE, BKA_STATUSTEXTON
    HWND window = 0;
    std::string tabText;
    std::string statusText;
};

struct NotebookData : ControlData {
    std::vector<NotebookPage> pages;  // in notebook order
    ULONG topPage = 0;
    ULONG nextId = 1;
    SIZEL majorTab = {80, 30};
    SIZEL minorTab = {60, 24};
};

// The area of the notebook that a page with BKA_AUTOPAGESIZE fills.
RECTL NotebookPageRect(HWND notebook);

struct NotebookLayout;
NotebookLayout LayOutNotebook(HWND notebook);

}  // namespace velmora::win
