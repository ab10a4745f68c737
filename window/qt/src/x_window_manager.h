// What the presenter asks of an X window manager through the window's own
// properties (EWMH): nothing here runs on other platforms.
#pragma once

#include <QMargins>
#include <optional>

class QWindow;

namespace velmora::presenter {

// The widths of the decoration the window manager will draw around the
// window, asked before the window is first mapped (_NET_REQUEST_FRAME_EXTENTS),
// so that it can be placed and sized with them. None without a window
// manager that answers such a request.
std::optional<QMargins> RequestFrameExtents(QWindow* window);

// Keeps a window that is not mapped yet out of the task bar
// (_NET_WM_STATE_SKIP_TASKBAR, which Qt keeps when it maps the window).
bool KeepOutOfTaskBar(QWindow* window);

}  // namespace velmora::presenter
