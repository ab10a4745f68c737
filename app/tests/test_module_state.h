// What the test module does and what it saw, shared between the tests and
// the module they load (one instance per process, see velmora/process_wide.h).
#pragma once

#include <velmora/access_module.h>
#include <velmora/process_wide.h>

#include <functional>
#include <vector>

namespace velmora::app::testing {

struct VELMORA_PROCESS_WIDE TestModuleState {
    // The script.
    ULONG versions[3] = {AM_HOST_INTERFACE_VERSION, AM_HOST_INTERFACE_VERSION,
                         AM_HOST_INTERFACE_VERSION};
    ULONG initResult = AM_OK;
    ULONG pictureCount = 0;                              // answer to Q_COUNT
    ULONG interfaceVersion = AM_HOST_INTERFACE_VERSION;  // answer to Q_INTERFACE
    // GetImage (either form); null runs the picture script (test_picture_script.h).
    std::function<ULONG(ULONG picture, ULONG kind, PVOID buffer, ULONG size, HWND progress)>
        getImage;

    // What happened.
    int loads = 0;  // the module's static initialisers ran
    int unloads = 0;
    int initCalls = 0;
    int termCalls = 0;
    HAB hab = 0;
    HINI profile = 0;
    HMODULE module = 0;
    HWND notebook = 0;
    HWND mainClient = 0;
    ULONG port = 0;
    HWND mainPage = 0;
    // Run messages (UM_SHOWPICTURES, UM_RUNDONE) the module's main page got.
    struct PageMessage {
        ULONG msg;
        MPARAM mp1;
    };
    std::vector<PageMessage> pageMessages;
    PVOID context = nullptr;      // handed out by the last successful InitCamera
    PVOID termContext = nullptr;  // TermCamera's argument
};

inline TestModuleState& TestModule() {
    return ProcessWide<TestModuleState>();
}

// The test module's page: its dialog id and the text of its title.
inline constexpr ULONG kTestPageDialog = 257;
inline constexpr const char* kTestPageTitle = "Test camera";

}  // namespace velmora::app::testing
