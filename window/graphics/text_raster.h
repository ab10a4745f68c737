// Text rasterising with FreeType: one font found through fontconfig that
// covers Japanese, drawn anti-aliased at one pel size.
#pragma once

#include <string_view>

#include "image.h"

namespace velmora::win::graphics {

struct TextExtent {
    LONG width = 0;
    LONG ascent = 0;   // above the base line
    LONG descent = 0;  // below it
};

// False when no font could be loaded (the text is then not drawn).
bool TextAvailable();
TextExtent MeasureText(std::string_view utf8);
// Draws with the base line starting at `origin`.
void DrawTextAt(const Surface& surface, std::string_view utf8, POINTL origin, uint32_t argb);

}  // namespace velmora::win::graphics
