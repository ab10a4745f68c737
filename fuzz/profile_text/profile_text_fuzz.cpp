// The settings file parser on arbitrary bytes: it never crashes, and what it
// accepts is written back and read again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "velmora/profile_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = velmora::ParseProfileText(text);
    if (!parsed.ok) return 0;
    std::string written = velmora::FormatProfileText(parsed.data);
    auto again = velmora::ParseProfileText(written);
    if (!again.ok || !(again.data == parsed.data)) std::abort();
    return 0;
}
