// Character rules of the profile text form, shared by its reader and writer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velmora::profile_syntax {

// Length (1..4) of the well-formed UTF-8 sequence at text[pos], 0 if there
// is none; the code point goes to *codePoint.
size_t Utf8Sequence(std::string_view text, size_t pos, uint32_t* codePoint);

// Not a C0 or C1 control character and not DEL.
bool IsPrintable(uint32_t codePoint);

// UTF-8 text of printable characters only.
bool IsPrintableText(std::string_view text);

// A name that may stand in the file without quotes.
bool IsBareName(std::string_view name);

inline bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

}  // namespace velmora::profile_syntax
