// Starting the windows that run on threads of their own; the main client
// calls these for UM_SHOWPICTURES and UM_SHOWTHUMBNAILS. False if the
// thread could not be created (the caller shows message 4106).
#pragma once

#include "app_state.h"

namespace velmora::app {

// A picture window on `record` (first, last and notify already set).
bool StartPictureWindowThread(AppState& app, PictureRecord& record);
// The thumbnail window on app.thumbnail.
bool StartThumbnailWindowThread(AppState& app);

}  // namespace velmora::app
