// The thumbnail worker: fetches thumbnail number `loaded` of the range into
// its cell, makes its bitmap and tells the window. One at a time, each on a
// thread of its own.
#pragma once

#include "pictures/picture_record.h"

namespace velmora::app {

// Starts the worker for the view's next thumbnail (tid into the view);
// false if no thread could be made.
bool StartThumbnailWorker(PictureRecord& thumbnail);

}  // namespace velmora::app
