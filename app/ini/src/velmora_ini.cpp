/*
 * Gives settings without camera keys the default list and leaves existing keys alone.
 */
#include <velmora/profile.h>
#include <velmora/velmora_ini.h>

namespace velmora::app {

bool SeedCameraList(HINI settings) {
    ULONG size = 0;
    // A null key asks for the section's key names, not one value.
    PrfQueryProfileSize(settings, kCameraListSection, nullptr, &size);
    if (size != 0) return true;
    for (const CameraListEntry& entry : kDefaultCameraList) {
        if (!PrfWriteProfileString(settings, kCameraListSection, entry.camera, entry.module)) {
            return false;
        }
    }
    return true;
}

}  // namespace velmora::app
