// Every id of velmora's resources: dialogs, their controls, menus,
// accelerator tables and strings. One entry per line.
#pragma once

#include <velmora/os_types.h>

namespace velmora::app {

// Main window.
inline constexpr ULONG kMainFrameId = 1;  // frame id; icon resource 1
inline constexpr ULONG kNotebookId = 4;

// Camera selection page.
inline constexpr ULONG kCameraSelectDialog = 257;
// Controls are numbered on from their dialog, here 257, then 258 to 263. The port buttons stand
// apart at 386 to 389.
inline constexpr ULONG kCameraSelectTitle = 258;
inline constexpr ULONG kStartButton = 259;
inline constexpr ULONG kEndButton = 260;
inline constexpr ULONG kCameraList = 261;
inline constexpr ULONG kPortGroup = 262;
inline constexpr ULONG kCameraLabel = 263;
inline constexpr ULONG kCom1Button = 386;  // COM1..COM4 are 386..389
// The four port buttons must keep consecutive ids, since the port number is worked out from the
// id. Moving them means changing kCom1Button, this id and kPortButtonBase together.
inline constexpr ULONG kCom4Button = 389;
// One below kCom1Button, so that ports count from 1: 386 - 385 = 1 for COM1, 389 - 385 = 4 for
// COM4.
inline constexpr ULONG kPortButtonBase = 385;  // port = button id - 385

// Options page.
inline constexpr ULONG kOptionsDialog = 1281;
inline constexpr ULONG kBmpFormatGroup = 1282;
inline constexpr ULONG kOwnFormatButton = 1283;     // the 26-byte header form
inline constexpr ULONG kSharedFormatButton = 1284;  // the 78-byte header form

// Version information page.
inline constexpr ULONG kVersionDialog = 1537;
// The ids from here to kLibraryNeedValue, 1538 to 1544 and 1545, come before the module's block
// and must stay outside it.
inline constexpr ULONG kMainProgramGroup = 1538;
inline constexpr ULONG kModuleVersionLabel = 1539;
inline constexpr ULONG kMainInterfaceLabel = 1540;
inline constexpr ULONG kLibraryNeedGroup = 1541;
inline constexpr ULONG kLibraryNeedLabel = 1542;
inline constexpr ULONG kMainVersionValue = 1543;
inline constexpr ULONG kMainInterfaceValue = 1544;
inline constexpr ULONG kLibraryNeedValue = 1545;
// The module's controls fill 1546 to 1553 without a gap, eight ids, so they can be handled as one
// range. An unrelated control must not get a number in between.
inline constexpr ULONG kLibraryGroup = 1546;  // first of the module's controls
inline constexpr ULONG kLibraryVersionLabel = 1547;
inline constexpr ULONG kLibraryInterfaceLabel = 1548;
inline constexpr ULONG kMainNeedGroup = 1549;
inline constexpr ULONG kMainNeedLabel = 1550;
inline constexpr ULONG kLibraryVersionValue = 1551;
inline constexpr ULONG kLibraryInterfaceValue = 1552;
inline constexpr ULONG kMainNeedValue = 1553;  // last of the module's controls

// Picture window: pop-up menu and accelerator table 513.
inline constexpr ULONG kPicturePopupMenu = 513;
// The command ids are used twice in app_menus.cpp, in the menu rows and in the accelerator rows,
// which keeps a key and its menu entry one command.
inline constexpr ULONG kPictureSave = 514;
inline constexpr ULONG kPictureClose = 515;
// Names the row that opens the submenu; the commands are the three ids after it, one level deeper.
inline constexpr ULONG kPictureSizeMenu = 516;
inline constexpr ULONG kPictureDouble = 517;
inline constexpr ULONG kPictureActual = 518;
inline constexpr ULONG kPictureHalf = 519;
inline constexpr ULONG kPictureInformation = 520;
inline constexpr ULONG kPictureCopy = 521;
// Thumbnail window: frame id 3 names its menu bar and accelerator table.
inline constexpr ULONG kThumbnailFrameId = 3;
inline constexpr ULONG kThumbImageMenu = 769;
inline constexpr ULONG kThumbSaveMenu = 770;
// StartThumbnailRun compares the command with this id, kThumbSaveSelected, kThumbViewAll and
// kThumbViewSelected, and answers false for any other.
inline constexpr ULONG kThumbSaveAll = 771;
inline constexpr ULONG kThumbSaveSelected = 772;
inline constexpr ULONG kThumbViewMenu = 773;
inline constexpr ULONG kThumbViewAll = 774;
inline constexpr ULONG kThumbViewSelected = 775;
inline constexpr ULONG kThumbSelectMenu = 776;
inline constexpr ULONG kThumbSelectAll = 777;
inline constexpr ULONG kThumbDeselectAll = 778;
inline constexpr ULONG kThumbClose = 779;

// File Setting dialog.
inline constexpr ULONG kFileSettingDialog = 1025;
// The dialog's controls continue from its own id without a gap, 1026 to 1041.
inline constexpr ULONG kTargetGroup = 1026;
inline constexpr ULONG kDirectoryLabel = 1027;
inline constexpr ULONG kDirectoryField = 1028;
inline constexpr ULONG kBrowseButton = 1029;
inline constexpr ULONG kFileLabel = 1030;
inline constexpr ULONG kTemplateField = 1031;
inline constexpr ULONG kExtensionLabel = 1032;
inline constexpr ULONG kIndexLabel = 1033;
inline constexpr ULONG kIndexSpin = 1034;
inline constexpr ULONG kFileOptionsGroup = 1035;
inline constexpr ULONG kOverwriteBox = 1036;
inline constexpr ULONG kSkipBox = 1037;
inline constexpr ULONG kIndexIsPictureBox = 1038;
inline constexpr ULONG kLogBox = 1039;
inline constexpr ULONG kFileSettingOk = 1040;
inline constexpr ULONG kFileSettingCancel = 1041;

// Strings.
inline constexpr ULONG kPageOneStatus = 1;
inline constexpr ULONG kPageTwoStatus = 2;
inline constexpr ULONG kCameraSelectTab = 257;
inline constexpr ULONG kOptionsTab = 261;
inline constexpr ULONG kVersionTab = 262;
inline constexpr ULONG kLoadingPicture = 258;    // "%d" picture number
inline constexpr ULONG kExpandingPicture = 259;  // "%d" picture number
inline constexpr ULONG kSaveLogLineFormat = 260;
inline constexpr ULONG kLibraryGroupFormat = 264;  // "%s Library"
inline constexpr ULONG kMsgErrorOccurred = 4097;
inline constexpr ULONG kMsgChoosePort = 4098;
inline constexpr ULONG kMsgChooseCamera = 4099;
inline constexpr ULONG kMsgLibraryNotLoaded = 4100;
inline constexpr ULONG kMsgInitFailed = 4101;
inline constexpr ULONG kMsgCameraNotOpened = 4102;
inline constexpr ULONG kMsgCameraLibraryMissing = 4103;
inline constexpr ULONG kMsgLibraryDamaged = 4104;
inline constexpr ULONG kMsgNoMemory = 4105;
inline constexpr ULONG kMsgNoThread = 4106;
inline constexpr ULONG kMsgLoadFailed = 4107;
inline constexpr ULONG kMsgNoDive = 4108;
inline constexpr ULONG kMsgSaveFailed = 4109;  // "%s" file name
inline constexpr ULONG kMsgClipboardFailed = 4118;
inline constexpr ULONG kMsgBadFileName = 4110;
inline constexpr ULONG kMsgPictureFileExists = 4111;
inline constexpr ULONG kMsgFileExists = 4112;
inline constexpr ULONG kMsgCreateDirectory = 4113;
inline constexpr ULONG kMsgDirectoryNotCreated = 4114;
inline constexpr ULONG kMsgEnterFileName = 4116;
inline constexpr ULONG kMsgNoPictureSelected = 4117;
inline constexpr ULONG kMsgLibraryOlder = 4119;
inline constexpr ULONG kMsgProgramOlder = 4120;
inline constexpr ULONG kMsgLibraryTooOld = 4121;
inline constexpr ULONG kMsgProgramTooOld = 4122;
// velmora.ini cannot be read: %s names the file and its first fault.
inline constexpr ULONG kMsgSettingsUnreadable = 4123;
// A save run's line could not be added to velmora.log (once per run).
inline constexpr ULONG kMsgLogNotWritten = 4124;

}  // namespace velmora::app
