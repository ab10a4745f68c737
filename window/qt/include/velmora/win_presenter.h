// The Qt 6 presenter: shows the window system's state with native widgets
// and turns the user's input into the layer's messages.
#pragma once

#include <velmora/win_surface.h>

#include <functional>
#include <string>

namespace velmora::presenter {

// Runs `program` (the program's own start-up code, unchanged) on a thread
// of its own while the GUI runs on this, the process's main thread, and
// answers the program's exit code. Uses whatever display there is (X,
// Xvfb, or the offscreen platform when there is none).
//
// `--screenshot FILE` (taken out of argv): once the windows have settled,
// writes a PNG of them to FILE, closes the program's frames and answers 0
// (1 if the file could not be written).
int RunWithPresenter(int argc, char** argv, std::function<int()> program);

// Writes a PNG of the windows shown now; from any thread while
// RunWithPresenter runs. False if nothing is shown or the file failed.
bool Screenshot(const std::string& file);

// What Qt shows of one frame or dialog with its controls and pages, drawn
// by the widgets themselves (not the layer's model), bottom row first as
// the layer's pictures are; empty if the window is not shown. From any
// thread while RunWithPresenter runs.
win::Pixels FramePicture(HWND frame);

}  // namespace velmora::presenter
