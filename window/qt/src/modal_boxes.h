// Message boxes and file dialogs shown with Qt's own, without a nested Qt
// loop: the box is opened, and its answer goes back to the waiting thread.
#pragma once

#include <velmora/win.h>

#include <functional>

class QWidget;

namespace velmora::presenter {

class ModalBoxes {
  public:
    // `widgetOf` answers the widget of a window (null if none) on the GUI
    // thread: a box is shown over its owner's frame, modal to it.
    void Install(std::function<QWidget*(HWND)> widgetOf);
    void Uninstall();
};

}  // namespace velmora::presenter
