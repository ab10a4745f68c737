/*
 * Opens the settings file, fills an empty camera list with the defaults, and reads and writes
 * single LONG values as raw bytes.
 */
#include "velmora_settings.h"

#include <velmora/profile.h>

namespace velmora::app {
namespace {

struct LibraryEntry {
    const char* camera;
    const char* module;
};
// In the order of the camera list.
constexpr LibraryEntry kDefaultLibrary[] = {
    {"Halvex Zolk", "zolk"},
    {"Halvex Tarq", "tarqa"},
    {"ZELTA Wemb", "wemb"},
};

}  // namespace

HINI OpenVelmoraSettings(HAB hab) {
    HINI settings = PrfOpenProfile(hab, kSettingsFile);
    if (settings == 0) return 0;
    ULONG size = 0;
    // With no key named, the size is that of the section's list of keys, so 0 means no camera is
    // stored. A list with even one entry is left alone.
    PrfQueryProfileSize(settings, "Library", nullptr, &size);
    if (size == 0) {
        for (const LibraryEntry& entry : kDefaultLibrary) {
            PrfWriteProfileString(settings, "Library", entry.camera, entry.module);
        }
    }
    return settings;
}

bool QueryLongSetting(HINI settings, const char* section, const char* key, LONG& value) {
    ULONG size = 0;
    // A value of another size is not a LONG and counts as missing. On false `value` keeps what the
    // caller put there.
    if (!PrfQueryProfileSize(settings, section, key, &size) || size != sizeof value) return false;
    LONG read = 0;
    if (!PrfQueryProfileData(settings, section, key, &read, &size)) return false;
    value = read;
    return true;
}

void WriteLongSetting(HINI settings, const char* section, const char* key, LONG value) {
    PrfWriteProfileData(settings, section, key, &value, sizeof value);
}

}  // namespace velmora::app
