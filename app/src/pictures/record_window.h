// Closing a record's window (picture or thumbnail) from the main thread.
#pragma once

#include <velmora/os_types.h>

#include "pictures/picture_record.h"

namespace velmora::app {

// Closes the record's window and waits until its thread has ended (also one
// still starting), answering what it sends meanwhile: a window closing
// during a transfer sends UM_CANCEL to the module's page on this thread. A
// frame gone without its thread clearing the record is given up on after a
// while, so that the program can still end.
void CloseRecordWindow(HAB hab, PictureRecord& record);

}  // namespace velmora::app
