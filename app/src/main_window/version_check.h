// The version rule between velmora and an access module: which interface
// versions go together, and which message tells the user about it.
#pragma once

#include <velmora/os_types.h>

#include <string>

namespace velmora::app {

inline constexpr ULONG kProgramVersion = 0x10002;         // 1.02, shown only
inline constexpr ULONG kLowestModuleInterface = 0x10000;  // 1.00

struct ModuleVersions {
    ULONG library = 0;       // the module's own version
    ULONG interface = 0;     // the module's interface version
    ULONG requiredMain = 0;  // the lowest velmora interface it needs
};

struct VersionVerdict {
    bool accepted = true;
    ULONG message = 0;  // string id, 0 = none
};

VersionVerdict JudgeModuleVersions(const ModuleVersions& versions);

// "%d.%02d" of a version word.
std::string VersionText(ULONG version);

}  // namespace velmora::app
