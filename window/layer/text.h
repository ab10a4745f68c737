// Copying UTF-8 texts into callers' buffers.
#pragma once

#include <velmora/win.h>

#include <string_view>

namespace velmora::win {

// Copies as much of `text` as fits into `cchMax` bytes with a terminating
// zero, never cutting a character in half; answers the bytes copied.
LONG CopyText(std::string_view text, LONG cchMax, char* buffer);

// Number of characters (not bytes) of a UTF-8 text.
size_t CharacterCount(std::string_view text);

// The first `count` characters of a UTF-8 text.
std::string_view FirstCharacters(std::string_view text, size_t count);

}  // namespace velmora::win
