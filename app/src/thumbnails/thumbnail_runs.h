// The thumbnail window's runs: viewing or saving all or the selected
// pictures of its range, one picture window after another.
#pragma once

#include <velmora/win.h>

namespace velmora::app {

// The menu commands that start runs: save all or selected, view all or
// selected. False for any other command.
bool StartThumbnailRun(HWND client, ULONG command);

void ViewNextPicture(HWND client, SHORT from);
void SaveNextPicture(HWND client, SHORT from, SHORT previous);
// The end of a run (or of a picture window's showing): enables the Image
// menu; `picture`, when not 0, is the last picture saved, logged if asked.
void EndThumbnailRun(HWND client, SHORT picture);

}  // namespace velmora::app
