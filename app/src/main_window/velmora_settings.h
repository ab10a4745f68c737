// velmora.ini for the program: opened once at start, with the camera list
// seeded when its section is empty.
#pragma once

#include <velmora/os_types.h>
#include <velmora/velmora_ini.h>

#include <array>
#include <string>

namespace velmora::app {

// Opens velmora.ini in the current directory and writes the three default
// "Library" entries if that section is empty or absent; 0 if the file
// cannot be opened, with *error naming the file and its first fault.
HINI OpenVelmoraSettings(HAB hab, std::string* error);

// A 4-byte integer setting (little-endian, as velmora.ini's int32); false
// when absent or of another size.
bool QueryLongSetting(HINI settings, const char* section, const char* key, LONG& value);
void WriteLongSetting(HINI settings, const char* section, const char* key, LONG value);

// The stored form of such an integer, for writes of several keys at once.
std::array<BYTE, 4> LongSettingBytes(LONG value);

}  // namespace velmora::app
