// The version information page: velmora's own versions, and the check of a
// freshly loaded module's version words (UM_CHECKVERSION from Start).
#include <velmora/kernel.h>

#include "app_messages.h"
#include "main_window/notebook_pages.h"
#include "main_window/version_check.h"
#include "message_box.h"
#include "resources/resource_ids.h"

namespace velmora::app {
namespace {

constexpr const char* kProgramName = "velmora";

// Walks the ids from kLibraryGroup to kMainNeedValue, so the controls of the module's section must
// keep consecutive ids.
void EnableModuleControls(HWND page, BOOL enable) {
    for (ULONG id = kLibraryGroup; id <= kMainNeedValue; ++id) WinEnableControl(page, id, enable);
}

// A module without the version export counts as AM_LEGACY_VERSION in all three words and then goes
// through the same rule as any other.
ModuleVersions QueryModuleVersions(HMODULE module) {
    PFN query = nullptr;
    if (DosQueryProcAddr(module, 0, AM_EXPORT_QUERY_VERSION, &query) != 0 || query == nullptr) {
        return {AM_LEGACY_VERSION, AM_LEGACY_VERSION, AM_LEGACY_VERSION};
    }
    ModuleVersions versions;
    reinterpret_cast<AmQueryVersionFn>(query)(&versions.library, &versions.interface,
                                              &versions.requiredMain);
    return versions;
}

// Pages are known here by window, but the notebook turns by page id, so this walks from the first
// page until the windows match. The result is 0 if the walk ends without a match.
ULONG PageIdOf(HWND notebook, HWND page) {
    auto id =
        static_cast<ULONG>(WinSendMsg(notebook, BKM_QUERYPAGEID, 0, MPFROM2SHORT(BKA_FIRST, 0)));
    while (id != 0 && static_cast<HWND>(WinSendMsg(notebook, BKM_QUERYPAGEWINDOWHWND,
                                                   MPFROMLONG(id), 0)) != page) {
        id = static_cast<ULONG>(
            WinSendMsg(notebook, BKM_QUERYPAGEID, MPFROMLONG(id), MPFROM2SHORT(BKA_NEXT, 0)));
    }
    return id;
}

// Fills in the module's figures before judging them, so they already stand on the page when a
// refusal turns to it. Answers 0 to accept and kRefuseModule to refuse.
MRESULT CheckVersion(HWND page, AppState& app, const char* camera, const char* module) {
    ModuleVersions versions = QueryModuleVersions(app.module);
    EnableModuleControls(page, TRUE);
    WinSetDlgItemText(page, kLibraryVersionValue, VersionText(versions.library).c_str());
    WinSetDlgItemText(page, kLibraryInterfaceValue, VersionText(versions.interface).c_str());
    WinSetDlgItemText(page, kMainNeedValue, (VersionText(versions.requiredMain) + " up").c_str());
    std::string group = FormatMessageText(LoadAppString(kLibraryGroupFormat), {camera});
    WinSetDlgItemText(page, kLibraryGroup, group.c_str());

    VersionVerdict verdict = JudgeModuleVersions(versions);
    // The texts take different arguments, hence a case for each. Message 0, for equal interface
    // versions, matches none and shows no box.
    switch (verdict.message) {
        case kMsgLibraryOlder:
            ShowMessage(page, kMsgLibraryOlder, {module});
            break;
        case kMsgLibraryTooOld:
            ShowMessage(page, kMsgLibraryTooOld, {module, kProgramName});
            break;
        case kMsgProgramOlder:
            ShowMessage(page, kMsgProgramOlder, {kProgramName});
            break;
        case kMsgProgramTooOld:
            ShowMessage(page, kMsgProgramTooOld, {kProgramName, module});
            break;
    }
    // An accepted module may still have caused a warning above; the notebook then stays on its
    // current page.
    if (verdict.accepted) return 0;
    WinSendMsg(app.notebook, BKM_TURNTOPAGE, MPFROMLONG(PageIdOf(app.notebook, page)), 0);
    WinSetFocus(HWND_DESKTOP, WinWindowFromID(page, kLibraryGroup));
    return MRFROMLONG(kRefuseModule);
}

}  // namespace

MRESULT VersionPageProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
    switch (msg) {
        case WM_INITDLG:
            KeepPageAppState(hwnd, mp2);
            return 0;
        case UM_INIT:
            // The module's controls stay disabled until CheckVersion has values for them. The
            // program's own versions are constants and are set just once, here.
            EnableModuleControls(hwnd, FALSE);
            WinSetDlgItemText(hwnd, kMainVersionValue, VersionText(kProgramVersion).c_str());
            WinSetDlgItemText(hwnd, kMainInterfaceValue,
                              VersionText(AM_HOST_INTERFACE_VERSION).c_str());
            WinSetDlgItemText(hwnd, kLibraryNeedValue,
                              (VersionText(kLowestModuleInterface) + " up").c_str());
            return 0;
        // mp1 and mp2 point to the camera and module names. The sender has to wait for the answer,
        // which also keeps both strings valid during the check.
        case UM_CHECKVERSION: {
            AppState* app = PageAppState(hwnd);
            // Without the AppState there is no module handle to query, so the module is refused.
            if (app == nullptr) return MRFROMLONG(kRefuseModule);
            return CheckVersion(hwnd, *app, static_cast<const char*>(PVOIDFROMMP(mp1)),
                                static_cast<const char*>(PVOIDFROMMP(mp2)));
        }
        default:
            return WinDefDlgProc(hwnd, msg, mp1, mp2);
    }
}

}  // namespace velmora::app
