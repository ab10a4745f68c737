// A text value of the profile as a C++ string, for the program and the
// modules alike.
#pragma once

#include <cstddef>
#include <string>

#include "velmora/profile.h"

namespace velmora {

// The value up to its first zero byte and cut to `limit` bytes; "" when
// absent.
inline std::string QueryProfileText(HINI hini, PCSZ section, PCSZ key, size_t limit) {
    std::string text(limit + 1, '\0');
    ULONG copied =
        PrfQueryProfileString(hini, section, key, "", text.data(), static_cast<ULONG>(text.size()));
    text.resize(copied > 0 ? copied - 1 : 0);
    return text;
}

}  // namespace velmora
