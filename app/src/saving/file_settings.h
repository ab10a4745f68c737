// The settings of a save run: where the pictures go, how their names are
// made, and the name of the file being written. Lives in the thumbnail
// window's view; the File Setting dialog fills it, the run advances it.
#pragma once

#include <velmora/os_types.h>

namespace velmora::app {

// Bits of FileSettings::flags (and of the stored "Flag" key).
inline constexpr USHORT kFileOverwrite = 0x0001;
inline constexpr USHORT kFileSkipExisting = 0x0002;
inline constexpr USHORT kFileIndexIsPicture = 0x0004;
inline constexpr USHORT kFileWriteLog = 0x0008;

inline constexpr ULONG kDirectoryFieldSize = 246;
inline constexpr ULONG kTemplateFieldSize = 9;  // 8 characters and the zero
inline constexpr ULONG kFileNameFieldSize = 260;

inline constexpr char kDefaultFileTemplate[] = "vlm%%%%";

struct FileSettings {
    LONG index;  // index of the next generated name
    USHORT flags;
    char directory[kDirectoryFieldSize];    // zero-terminated
    char fileTemplate[kTemplateFieldSize];  // each '%' is one digit of the index
    char lastFileName[kFileNameFieldSize];  // file of the current (or last) picture
};

// Results of the directory check and the name builder.
inline constexpr USHORT kNameBuilt = 0;
inline constexpr USHORT kNameRefused = 0xA002;        // too long, or would leave the directory
inline constexpr USHORT kNameExists = 0xA003;         // the file exists and may not be replaced
inline constexpr USHORT kDirectoryUnusable = 0xA004;  // not usable, or the user declined
inline constexpr USHORT kNoFreeName = 0xA005;         // skipping found every name taken

}  // namespace velmora::app
