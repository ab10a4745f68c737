// Closing a record's window (picture or thumbnail) from the main thread.
#pragma once

#include <velmora/os_types.h>

#include "picture_record.h"

namespace velmora::app {

// Posts WM_CLOSE to the record's frame and waits until the window thread
// has cleared `frame`, answering what the window sends meanwhile (a window
// closing during a transfer sends UM_CANCEL to the module's page on this
// thread). A frame that is gone without its thread clearing the record is
// given up on after a while, so that the program can still end. Nothing to
// do when the record has no window.
void CloseRecordWindow(HAB hab, PictureRecord& record);

}  // namespace velmora::app
