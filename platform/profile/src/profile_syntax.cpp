/*
 * Decodes UTF-8 strictly, one sequence at a time, and builds the text and name checks on that
 * decoder. A malformed sequence has length 0, which makes the whole text or name fail.
 */
#include "profile_syntax.h"

#include <string_view>

namespace velmora::profile_syntax {

size_t Utf8Sequence(std::string_view text, size_t pos, uint32_t* codePoint) {
    auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
    uint8_t lead = byte(pos);
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    }
    size_t length;
    uint32_t value;
    uint32_t smallest;
    if ((lead & 0xE0) == 0xC0) {
        length = 2, value = lead & 0x1Fu, smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3, value = lead & 0x0Fu, smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4, value = lead & 0x07u, smallest = 0x10000;
    } else {
        return 0;
    }
    if (text.size() - pos < length) return 0;
    for (size_t i = 1; i < length; ++i) {
        uint8_t next = byte(pos + i);
        if ((next & 0xC0) != 0x80) return 0;
        value = (value << 6) | (next & 0x3Fu);
    }
    // The smallest value per length rejects overlong forms: C0 80 decodes to 0, below 0x80. E2 82
    // AC gives 0x20AC and passes. Surrogates and values above 0x10FFFF are refused too.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) return 0;
    *codePoint = value;
    return length;
}

bool IsPrintable(uint32_t codePoint) {
    return codePoint >= 0x20 && codePoint != 0x7F && !(codePoint >= 0x80 && codePoint <= 0x9F);
}

bool IsPrintableText(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        uint32_t codePoint = 0;
        size_t length = Utf8Sequence(text, pos, &codePoint);
        if (length == 0 || !IsPrintable(codePoint)) return false;
        pos += length;
    }
    return true;
}

bool IsBareName(std::string_view name) {
    if (name.empty() || !IsPrintableText(name)) return false;
    // Position matters for '#': "A#1" is bare, "#1" is not. Tabs have already failed as control
    // characters.
    if (name.front() == ' ' || name.front() == '#' || name.back() == ' ') return false;
    return name.find_first_of("=[]\"\\") == std::string_view::npos;
}

}  // namespace velmora::profile_syntax
