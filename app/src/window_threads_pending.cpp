// Until the picture window exists, no picture window thread starts; its
// own files define this call and this file goes.
#include "window_threads.h"

namespace velmora::app {

bool StartPictureWindowThread(AppState&, PictureRecord&) {
    return false;
}

}  // namespace velmora::app
