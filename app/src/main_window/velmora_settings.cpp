#include "main_window/velmora_settings.h"

#include <velmora/profile.h>
#include <velmora/profile_open_error.h>

namespace velmora::app {

HINI OpenVelmoraSettings(HAB hab, std::string* error) {
    HINI settings = PrfOpenProfile(hab, kSettingsFile);
    // Left as it is: velmora runs without it rather than overwrite what the
    // user may mend by hand.
    if (settings == 0) {
        *error = ProfileOpenError(kSettingsFile);
        return 0;
    }
    // A list that cannot be written shows as an empty camera list.
    SeedCameraList(settings);
    return settings;
}

bool QueryLongSetting(HINI settings, const char* section, const char* key, LONG& value) {
    BYTE bytes[4] = {};
    // A longer value fails as too large for the buffer, a shorter one copies
    // fewer bytes: one query answers both.
    ULONG size = sizeof bytes;
    if (!PrfQueryProfileData(settings, section, key, bytes, &size) || size != sizeof bytes) {
        return false;
    }
    value = static_cast<LONG>(bytes[0] | (bytes[1] << 8) | (bytes[2] << 16) |
                              (static_cast<ULONG>(bytes[3]) << 24));
    return true;
}

std::array<BYTE, 4> LongSettingBytes(LONG value) {
    auto v = static_cast<ULONG>(value);
    return {static_cast<BYTE>(v), static_cast<BYTE>(v >> 8), static_cast<BYTE>(v >> 16),
            static_cast<BYTE>(v >> 24)};
}

void WriteLongSetting(HINI settings, const char* section, const char* key, LONG value) {
    std::array<BYTE, 4> bytes = LongSettingBytes(value);
    PrfWriteProfileData(settings, section, key, bytes.data(), bytes.size());
}

}  // namespace velmora::app
