// velmora's main window: the frame of class "DIGITAL_CAMERA", its notebook
// with the three pages of the program, and the client procedure through
// which the access module's pages and the picture windows reach the program.
#pragma once

#include <velmora/win.h>

#include "app_state.h"

namespace velmora::app {

inline constexpr const char* kMainClass = "DIGITAL_CAMERA";
inline constexpr ULONG kMainFrameFlags = FCF_TITLEBAR | FCF_SYSMENU | FCF_SIZEBORDER |
                                         FCF_MINBUTTON | FCF_TASKLIST | FCF_ICON;  // 0x481B
// Back pages bottom right, major tabs right, the tabbed-dialog look
// (0x0800) and centred tab text.
inline constexpr ULONG kNotebookStyle =
    BKS_BACKPAGESBR | BKS_MAJORTABRIGHT | 0x0800u | BKS_TABTEXTCENTER;  // 0x8811
inline constexpr LONG kDefaultWidth = 420;
inline constexpr LONG kDefaultHeight = 440;

// Registers the class, creates the frame, opens velmora.ini and posts
// UM_INIT to the client, which builds the notebook. On a thread with a
// message queue; app.hab set. False if the frame could not be created.
bool CreateMainWindow(AppState& app);

}  // namespace velmora::app
