// Until the thumbnail window exists, its thread never starts; its own file
// defines this call and this file goes.
#include "window_threads.h"

namespace velmora::app {

bool StartThumbnailWindowThread(AppState&) {
    return false;
}

}  // namespace velmora::app
