/*
 * Judges whether a module's interface version fits this program's, picks the message for the user,
 * and turns version words into text.
 */
#include "main_window/version_check.h"

#include <velmora/access_module.h>
#include <velmora/message_format.h>

#include "resources/resource_ids.h"

namespace velmora::app {

VersionVerdict JudgeModuleVersions(const ModuleVersions& versions) {
    constexpr ULONG main = AM_HOST_INTERFACE_VERSION;
    if (versions.interface == main) return {true, 0};
    if (versions.interface < kLowestModuleInterface) return {false, kMsgLibraryTooOld};
    if (versions.interface < main) return {true, kMsgLibraryOlder};
    // Only a module newer than the program gets here, so its own stated minimum decides.
    if (main >= versions.requiredMain) return {true, kMsgProgramOlder};
    return {false, kMsgProgramTooOld};
}

std::string VersionText(ULONG version) {
    return FormatMessageText("%d.%02d", {AM_VERSION_MAJOR(version), AM_VERSION_MINOR(version)});
}

}  // namespace velmora::app
