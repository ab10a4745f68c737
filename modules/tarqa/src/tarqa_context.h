// The Tarq module's context and module-wide state: the camera (or the
// library without one, in file mode), the chosen picture files and the two
// pages.
#pragma once

#include <velmora/os_types.h>

#include <mutex>
#include <string>
#include <vector>

#include "velmora/module_host.h"
#include "velmora/sdk_camera.h"
#include "velmora/sdk_functions.h"

namespace velmora::tarqa {

// Dialog, string and control ids of the module's resources.
inline constexpr ULONG kCameraPageDialog = 385;
inline constexpr ULONG kFilePageDialog = 257;
inline constexpr ULONG kFileTabText = 257;
inline constexpr ULONG kCameraTabText = 258;
inline constexpr ULONG kCountText = 4097;
inline constexpr ULONG kFilesChosenText = 4098;
inline constexpr ULONG kConnectedQuestion = 4099;
inline constexpr ULONG kOneFileNumber = 4100;
inline constexpr ULONG kFileNumbers = 4101;

inline constexpr USHORT kFileMode = 0x4;
inline constexpr USHORT kFileRun = 0x8;

struct ModuleContext : ModuleHost {
    USHORT modeFlags = 0;
    HWND cameraPage = 0;
    HWND filePage = 0;
    ULONG cameraPageId = 0;
    ULONG filePageId = 0;
    SdkCamera sdk;
    LONG cameraCount = 0;

    // The chosen files; replaced on the main thread, read by GetImage on
    // workers and by the size queries.
    std::mutex files;
    std::vector<std::string> fileList;
    LONG cachedFile = 0;  // 1-based among fileList; 0 = none
    KxPictInfo fileInfo{};

    LONG FileCount() {
        const std::lock_guard lock(files);
        return static_cast<LONG>(fileList.size());
    }
};

// Module-wide: the library's functions (resolved on the first InitCamera).
const SdkFunctions& Sdk();

}  // namespace velmora::tarqa
