#include "text_raster.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <velmora/win_surface.h>
#include FT_FREETYPE_H

#include <mutex>
#include <string>
#include <vector>

namespace velmora::win::graphics {
namespace {

constexpr FT_UInt kPelSize = 13;

// FreeType faces are not to be shared between threads: every use of the
// face holds the font's mutex.
struct Font {
    std::mutex mutex;
    FT_Library library = nullptr;
    FT_Face face = nullptr;
    std::string file;  // of the face loaded
};

// A configuration of our own, destroyed once the file is found, so that
// fontconfig keeps nothing alive behind us.
std::string FontFile() {
    std::string file;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) return file;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>("sans-serif:lang=ja"));
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    FcPattern* match = FcFontMatch(config, pattern, &result);
    FcChar8* path = nullptr;
    if (match && FcPatternGetString(match, FC_FILE, 0, &path) == FcResultMatch) {
        file = reinterpret_cast<const char*>(path);
    }
    if (match) FcPatternDestroy(match);
    FcPatternDestroy(pattern);
    FcConfigDestroy(config);
    return file;
}

Font& TheFont() {
    static Font* font = [] {
        auto* loaded = new Font;  // lives as long as the process
        std::string file = FontFile();
        if (file.empty() || FT_Init_FreeType(&loaded->library) != 0) return loaded;
        if (FT_New_Face(loaded->library, file.c_str(), 0, &loaded->face) != 0 ||
            FT_Set_Pixel_Sizes(loaded->face, 0, kPelSize) != 0) {
            loaded->face = nullptr;
        } else {
            loaded->file = file;
        }
        return loaded;
    }();
    return *font;
}

// Code points of UTF-8 text; a broken sequence reads as U+FFFD.
std::vector<char32_t> CodePoints(std::string_view text) {
    std::vector<char32_t> points;
    for (size_t i = 0; i < text.size();) {
        auto lead = static_cast<unsigned char>(text[i]);
        int length = lead < 0x80         ? 1
                     : (lead >> 5) == 6  ? 2
                     : (lead >> 4) == 14 ? 3
                     : (lead >> 3) == 30 ? 4
                                         : 0;
        if (length == 0 || i + length > text.size()) {
            points.push_back(0xFFFD);
            ++i;
            continue;
        }
        char32_t point = length == 1 ? lead : lead & (0x7F >> length);
        for (int k = 1; k < length; ++k) point = (point << 6) | (text[i + k] & 0x3F);
        points.push_back(point);
        i += length;
    }
    return points;
}

}  // namespace

bool TextAvailable() {
    return TheFont().face != nullptr;
}

TextExtent MeasureText(std::string_view utf8) {
    Font& font = TheFont();
    if (font.face == nullptr) return {};
    std::lock_guard lock(font.mutex);
    TextExtent extent;
    extent.ascent = static_cast<LONG>(font.face->size->metrics.ascender >> 6);
    extent.descent = static_cast<LONG>(-(font.face->size->metrics.descender >> 6));
    for (char32_t point : CodePoints(utf8)) {
        if (FT_Load_Char(font.face, point, FT_LOAD_DEFAULT) == 0) {
            extent.width += static_cast<LONG>(font.face->glyph->advance.x >> 6);
        }
    }
    return extent;
}

void DrawTextAt(const Surface& surface, std::string_view utf8, POINTL origin, uint32_t argb) {
    Font& font = TheFont();
    if (font.face == nullptr) return;
    std::lock_guard lock(font.mutex);
    LONG penX = origin.x;
    for (char32_t point : CodePoints(utf8)) {
        if (FT_Load_Char(font.face, point, FT_LOAD_RENDER) != 0) continue;
        FT_GlyphSlot glyph = font.face->glyph;
        const FT_Bitmap& bitmap = glyph->bitmap;
        for (unsigned row = 0; row < bitmap.rows; ++row) {
            LONG y = origin.y + glyph->bitmap_top - 1 - static_cast<LONG>(row);
            for (unsigned column = 0; column < bitmap.width; ++column) {
                unsigned coverage = bitmap.buffer[row * bitmap.pitch + column];
                BlendPel(surface, penX + glyph->bitmap_left + static_cast<LONG>(column), y, argb,
                         coverage);
            }
        }
        penX += static_cast<LONG>(glyph->advance.x >> 6);
    }
}

}  // namespace velmora::win::graphics

namespace velmora::win {

TextFont DrawingFont() {
    auto& font = graphics::TheFont();
    return font.face != nullptr ? TextFont{font.file, LONG{graphics::kPelSize}} : TextFont{};
}

}  // namespace velmora::win
