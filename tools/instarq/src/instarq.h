// instarq: writes the Tarq camera's entry into velmora.ini in the current
// directory, so that velmora offers and preselects it, and tells the
// outcome in one text on standard output.
#pragma once

#include <velmora/ui_language.h>

#include <cstdio>

namespace velmora::instarq {

inline constexpr int kExitSuccess = 0;
inline constexpr int kExitFailure = 1;  // velmora.ini could not be opened or written

int RunInstarq(std::FILE* out, VELMORA_LANGUAGE language);

}  // namespace velmora::instarq
