// Message boxes and file dialogs shown with Qt's own, without a nested Qt
// loop: the box is opened, and its answer goes back to the waiting thread.
#pragma once

namespace velmora::presenter {

class ModalBoxes {
  public:
    void Install();
    void Uninstall();
};

}  // namespace velmora::presenter
