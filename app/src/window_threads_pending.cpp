// Until the picture and thumbnail windows exist, no window thread starts;
// their own files define these calls and this file goes.
#include "window_threads.h"

namespace velmora::app {

bool StartPictureWindowThread(AppState&, PictureRecord&) {
    return false;
}
bool StartThumbnailWindowThread(AppState&) {
    return false;
}

}  // namespace velmora::app
