// The sample program: a main window with a notebook of two dialog pages, a
// menu bar with accelerators, a modal settings dialog, and a viewer window
// on a thread of its own whose worker posts its progress.
#pragma once

#include <velmora/win.h>

#include <atomic>
#include <thread>

namespace velmora::sample {

struct SampleApp {
    HAB hab = 0;
    HWND frame = 0;
    HWND client = 0;
    HWND notebook = 0;
    HWND cameraPage = 0;
    HWND optionsPage = 0;
    std::atomic<HWND> viewerFrame{0};  // set by the viewer thread
    std::atomic<HWND> viewerClient{0};
    std::thread viewer;
};

// Registers the classes and creates the main window; the notebook and its
// pages appear when the posted UM_INIT has been processed. Call on a thread
// with a message queue.
bool CreateMainWindow(SampleApp& app);

// Closes a viewer that is still open and waits for its thread.
void EndViewer(SampleApp& app);

// The whole program: start-up, message loop, end; answers the exit code.
int RunSample();

}  // namespace velmora::sample
