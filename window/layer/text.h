// Copying UTF-8 texts into callers' buffers.
#pragma once

#include <velmora/win.h>

#include <string_view>

namespace velmora::win {

// Copies as much of `text` as fits into `cchMax` bytes with a terminating
// zero, never cutting a character in half; answers the bytes copied.
LONG CopyText(std::string_view text, LONG cchMax, char* buffer);

// The longest start of a UTF-8 text that holds at most `count` bytes and
// ends on a whole character.
std::string_view WholeCharactersWithin(std::string_view text, size_t count);

}  // namespace velmora::win
