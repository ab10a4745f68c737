#include "velmora/page_text.h"

#include <velmora/win.h>

namespace velmora {

std::string FillNumbers(std::string_view text, std::initializer_list<long> numbers) {
    std::string filled;
    const long* next = numbers.begin();
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 1 < text.size() && text[i + 1] == 'd') {
            if (next != numbers.end()) filled += std::to_string(*next++);
            ++i;
        } else {
            filled += text[i];
        }
    }
    return filled;
}

std::string ModuleString(HMODULE module, ULONG id) {
    char text[512] = {};
    const LONG length = WinLoadString(0, module, id, sizeof text, text);
    return std::string(text, length > 0 ? static_cast<size_t>(length) : 0);
}

}  // namespace velmora
