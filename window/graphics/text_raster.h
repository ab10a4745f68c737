// Text rasterising with FreeType, anti-aliased at one pel size: Japanese
// texts in a font found through fontconfig that covers Japanese, English
// ones in the desktop's proportional sans-serif font (with the Japanese
// font for any character it lacks).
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
