// The facts of velmora.ini that velmora and instarq both rely on: where the
// file is, and the camera list ("Library": camera display name = module
// name, in the list's order) that velmora starts with.
#pragma once

#include <velmora/os_types.h>

namespace velmora::app {

inline constexpr const char* kSettingsFile = "velmora.ini";
inline constexpr const char* kCameraListSection = "Library";

struct CameraListEntry {
    const char* camera;
    const char* module;
};
inline constexpr CameraListEntry kTarqCameraEntry = {"Halvex Tarq", "tarqa"};
inline constexpr CameraListEntry kDefaultCameraList[] = {
    {"Halvex Zolk", "zolk"},
    kTarqCameraEntry,
    {"ZELTA Wemb", "wemb"},
};

// Writes the default camera list when the "Library" section is empty or
// absent; false when a write failed (the writes stop there).
bool SeedCameraList(HINI settings);

}  // namespace velmora::app
