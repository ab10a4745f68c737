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
    std::string_view copied = WholeCharactersWithin(text, static_cast<size_t>(cchMax - 1));
    size_t length = copied.size();
    copied.copy(buffer, length);
    buffer[length] = 0;
    return static_cast<LONG>(length);
}

std::string_view WholeCharactersWithin(std::string_view text, size_t count) {
    size_t length = std::min(text.size(), count);
    while (length > 0 && length < text.size() && IsContinuation(text[length])) --length;
    return text.substr(0, length);
}

}  // namespace velmora::win
