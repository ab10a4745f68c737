// Ids of the sample program's resources, windows and messages.
#pragma once

#include <velmora/win.h>

namespace velmora::sample {

// Dialogs and their controls.
inline constexpr ULONG kCameraPage = 257;
inline constexpr ULONG kTitle = 258;
inline constexpr ULONG kStart = 259;
inline constexpr ULONG kEnd = 260;
inline constexpr ULONG kCameraList = 261;
inline constexpr ULONG kPortGroup = 262;
// The port number is the offset from this id plus one, so 387 to 389 belong to the other three
// buttons.
inline constexpr ULONG kCom1 = 386;  // COM1..COM4 follow

inline constexpr ULONG kOptionsPage = 1281;
inline constexpr ULONG kFormatGroup = 1282;
inline constexpr ULONG kOwnFormat = 1283;
inline constexpr ULONG kSharedFormat = 1284;

inline constexpr ULONG kFileSetting = 1025;
inline constexpr ULONG kTemplate = 1031;
inline constexpr ULONG kIndex = 1034;
inline constexpr ULONG kOverwrite = 1036;
inline constexpr ULONG kSkip = 1037;
inline constexpr ULONG kOk = 1040;
inline constexpr ULONG kCancel = 1041;

// The main frame's menu and accelerators (id 3), the viewer's pop-up (513).
inline constexpr ULONG kMainResources = 3;
inline constexpr ULONG kImageMenu = 769;
inline constexpr ULONG kViewCommand = 775;
inline constexpr ULONG kSettingsCommand = 780;
inline constexpr ULONG kCloseCommand = 779;
// Names both the viewer's menu and its accelerator table.
inline constexpr ULONG kViewerPopup = 513;
inline constexpr ULONG kSizeMenu = 516;
// ViewerProc tests for the range from kDoubleSize to kHalfSize, so the three size ids must stay
// consecutive, with these two at the ends.
inline constexpr ULONG kDoubleSize = 517;
inline constexpr ULONG kActualSize = 518;
inline constexpr ULONG kHalfSize = 519;
inline constexpr ULONG kInformation = 520;
inline constexpr ULONG kCloseViewer = 515;

// Strings.
inline constexpr ULONG kPageOneStatus = 1;
// Strings have a table of their own, so this may equal kCameraPage.
inline constexpr ULONG kCameraTab = 257;
inline constexpr ULONG kLoading = 258;
inline constexpr ULONG kOptionsTab = 261;
inline constexpr ULONG kChooseCamera = 4099;

// Messages between the sample's windows.
inline constexpr ULONG UM_SHOWPICTURES = 4097;
inline constexpr ULONG UM_PROGRESS = 4100;
// Goes from the viewer client to the main client and on to the camera page.
inline constexpr ULONG UM_RUNDONE = 4102;
inline constexpr ULONG UM_IMAGEREADY = 4356;
// Posted to the main client, the viewer client and both notebook pages; each procedure does its
// own set-up on it.
inline constexpr ULONG UM_INIT = 4353;

inline constexpr ULONG kNotebookId = 4;

}  // namespace velmora::sample
