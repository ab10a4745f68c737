#include "text.h"

#include <algorithm>

namespace velmora::win {
namespace {

bool IsContinuation(char byte) {
    return (static_cast<unsigned char>(byte) & 0xC0) == 0x80;
}

}  // namespace

LONG CopyText(std::string_view text, LONG cchMax, char* buffer) {
    if (buffer == nullptr || cchMax <= 0) return 0;
    size_t length = std::min(text.size(), static_cast<size_t>(cchMax - 1));
    while (length > 0 && length < text.size() && IsContinuation(text[length])) --length;
    text.copy(buffer, length);
    buffer[length] = 0;
    return static_cast<LONG>(length);
}

size_t CharacterCount(std::string_view text) {
    size_t count = 0;
    for (char byte : text) count += IsContinuation(byte) ? 0 : 1;
    return count;
}

std::string_view FirstCharacters(std::string_view text, size_t count) {
    size_t end = 0;
    for (size_t seen = 0; end < text.size(); ++end) {
        if (!IsContinuation(text[end]) && seen++ == count) break;
    }
    return text.substr(0, end);
}

}  // namespace velmora::win
