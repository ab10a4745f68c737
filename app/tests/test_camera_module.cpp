// An access module for the application's tests: it follows the contract
// with the behaviour the test scripts in TestModuleState. Built in three
// forms: complete, without QueryVersion, and without InitCamera.
#include <velmora/win.h>

#include <memory>

#include "test_module_state.h"

using velmora::app::testing::TestModule;
using velmora::app::testing::TestModuleState;

namespace {

const DLGITEMROW kPageItems[] = {
    {WC_STATIC, velmora::app::testing::kTestPageTitle, 258, 20, 120, 100, 10, WS_VISIBLE | SS_TEXT},
};
const DLGTABLE kDialogs[] = {
    {velmora::app::testing::kTestPageDialog, "", 0, 0, 220, 150, 0, 0, VELMORA_ROWS(kPageItems)},
};
const RESOURCESET kResources = {VELMORA_ROWS(kDialogs), nullptr, 0, nullptr, 0, nullptr, 0};

struct LoadCounter {
    LoadCounter() { ++TestModule().loads; }
    ~LoadCounter() { ++TestModule().unloads; }
} loadCounter;

struct Context {
    HWND notebook = 0;
    ULONG pageId = 0;
};
// A context that no TermCamera took back goes with the module, as it would
// with the process.
std::unique_ptr<Context> liveContext;

ULONG FetchImage(ULONG picture, ULONG kind, PVOID buffer, ULONG size, HWND progress) {
    TestModuleState& state = TestModule();
    return state.getImage ? state.getImage(picture, kind, buffer, size, progress) : AM_ERR_PICTURE;
}

}  // namespace

VELMORA_RESOURCES(kResources)

#ifndef TEST_MODULE_WITHOUT_QUERY_VERSION
extern "C" VELMORA_EXPORT ULONG QueryVersion(PULONG moduleVersion, PULONG interfaceVersion,
                                             PULONG requiredHostVersion) {
    TestModuleState& state = TestModule();
    *moduleVersion = state.versions[0];
    *interfaceVersion = state.versions[1];
    *requiredHostVersion = state.versions[2];
    return 0;
}
#endif

#ifndef TEST_MODULE_WITHOUT_INIT_CAMERA
namespace {

MRESULT PageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    if (msg == UM_SHOWPICTURES || msg == UM_RUNDONE)
        TestModule().pageMessages.push_back({msg, mp1});
    if (msg == UM_QUERY) {
        switch (AM_MP_LOW(mp1)) {
            case Q_COUNT:
                return TestModule().pictureCount;
            case Q_INTERFACE:
                return TestModule().interfaceVersion;
            default:
                return 0;
        }
    }
    return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

}  // namespace

extern "C" VELMORA_EXPORT ULONG InitCamera(HAB hab, HINI profile, HMODULE module, HWND notebook,
                                           HWND mainClient, ULONG port, PULONG mainPage,
                                           PPVOID context) {
    TestModuleState& state = TestModule();
    ++state.initCalls;
    state.hab = hab;
    state.profile = profile;
    state.module = module;
    state.notebook = notebook;
    state.mainClient = mainClient;
    state.port = port;
    if ((state.initResult & 0xFFFF) != AM_OK) return state.initResult;
    HWND page = WinLoadDlg(notebook, notebook, PageProc, module,
                           velmora::app::testing::kTestPageDialog, nullptr);
    liveContext = std::make_unique<Context>(Context{notebook, 0});
    Context* own = liveContext.get();
    own->pageId = static_cast<ULONG>(WinSendMsg(
        notebook, BKM_INSERTPAGE, 0, MPFROM2SHORT(BKA_MAJOR | BKA_AUTOPAGESIZE, BKA_LAST)));
    WinSendMsg(notebook, BKM_SETPAGEWINDOWHWND, MPFROMLONG(own->pageId), MPFROMHWND(page));
    WinSendMsg(notebook, BKM_SETTABTEXT, MPFROMLONG(own->pageId), MPFROMP("~Test"));
    WinPostMsg(page, UM_INIT, 0, 0);
    WinSendMsg(notebook, BKM_TURNTOPAGE, MPFROMLONG(own->pageId), 0);
    *mainPage = page;
    *context = own;
    state.mainPage = page;
    state.context = own;
    return state.initResult;
}
#endif

extern "C" VELMORA_EXPORT ULONG GetImage(PVOID, ULONG picture, ULONG kind, PVOID buffer, ULONG size,
                                         HWND progress) {
    return FetchImage(picture, kind, buffer, size, progress);
}

extern "C" VELMORA_EXPORT ULONG TermCamera(PVOID context) {
    TestModuleState& state = TestModule();
    ++state.termCalls;
    state.termContext = context;
    auto* own = static_cast<Context*>(context);
    if (own != nullptr && own == liveContext.get()) {
        WinSendMsg(own->notebook, BKM_DELETEPAGE, MPFROMLONG(own->pageId), MPFROMSHORT(BKA_SINGLE));
        liveContext.reset();
    }
    return 0;
}
