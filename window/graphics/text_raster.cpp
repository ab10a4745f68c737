#include "text_raster.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <velmora/win_surface.h>
#include FT_FREETYPE_H

#include <mutex>
#include <string>
#include <vector>

#include "layer/resources.h"

namespace velmora::win::graphics {
namespace {

constexpr FT_UInt kPelSize = 13;

// FreeType faces are not to be shared between threads: every use of a face
// holds the fonts' mutex.
struct Face {
    FT_Face face = nullptr;
    std::string file;
    FT_UInt pelSize = kPelSize;
};

struct Fonts {
    std::mutex mutex;
    FT_Library library = nullptr;
    Face japanese;  // covers Japanese; its Latin letters are all one width
    Face latin;     // the desktop's proportional face for English texts
};

// A configuration of our own, destroyed once the file is found, so that
// fontconfig keeps nothing alive behind us.
std::string FontFile(const char* name) {
    std::string file;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (config == nullptr) return file;
    FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(name));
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

Face LoadFace(FT_Library library, const char* name) {
    Face loaded;
    std::string file = FontFile(name);
    if (file.empty() || FT_New_Face(library, file.c_str(), 0, &loaded.face) != 0) return {};
    if (FT_Set_Pixel_Sizes(loaded.face, 0, kPelSize) != 0) {
        FT_Done_Face(loaded.face);
        return {};
    }
    loaded.file = file;
    return loaded;
}

long LineHeight(FT_Face face) {
    return (face->size->metrics.ascender - face->size->metrics.descender) >> 6;
}

// The window layer's sizes (menu bars, title bars, controls from dialog
// units) are made for the Japanese font's line: the proportional face takes
// the largest size up to the same whose line is no taller.
void FitToJapaneseLine(Face& latin, const Face& japanese) {
    if (latin.face == nullptr || japanese.face == nullptr) return;
    while (latin.pelSize > kPelSize - 4 && LineHeight(latin.face) > LineHeight(japanese.face) &&
           FT_Set_Pixel_Sizes(latin.face, 0, latin.pelSize - 1) == 0) {
        --latin.pelSize;
    }
}

Fonts& TheFonts() {
    static Fonts* fonts = [] {
        auto* loaded = new Fonts;  // lives as long as the process
        if (FT_Init_FreeType(&loaded->library) != 0) return loaded;
        loaded->japanese = LoadFace(loaded->library, "sans-serif:lang=ja");
        loaded->latin = LoadFace(loaded->library, "sans-serif:spacing=proportional");
        FitToJapaneseLine(loaded->latin, loaded->japanese);
        return loaded;
    }();
    return *fonts;
}

// The face a text is drawn in first: Japanese texts in the Japanese face
// throughout; English ones in the proportional face, since the Japanese
// face sets every Latin letter in a cell as wide as an "m" and a narrow
// "i" or "l" then stands apart from its neighbours ("Thumbnai ls").
const Face& FirstFace(const Fonts& fonts) {
    bool english = ShownLanguage() == VELMORA_LANGUAGE_ENGLISH;
    return english && fonts.latin.face != nullptr ? fonts.latin : fonts.japanese;
}

// The face that has the character: the first, else the Japanese one.
FT_Face FaceFor(const Fonts& fonts, char32_t point) {
    FT_Face first = FirstFace(fonts).face;
    if (first != nullptr && FT_Get_Char_Index(first, point) != 0) return first;
    return fonts.japanese.face != nullptr ? fonts.japanese.face : first;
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
    return FirstFace(TheFonts()).face != nullptr;
}

TextExtent MeasureText(std::string_view utf8) {
    Fonts& fonts = TheFonts();
    FT_Face first = FirstFace(fonts).face;
    if (first == nullptr) return {};
    std::lock_guard lock(fonts.mutex);
    TextExtent extent;
    extent.ascent = static_cast<LONG>(first->size->metrics.ascender >> 6);
    extent.descent = static_cast<LONG>(-(first->size->metrics.descender >> 6));
    for (char32_t point : CodePoints(utf8)) {
        FT_Face face = FaceFor(fonts, point);
        if (FT_Load_Char(face, point, FT_LOAD_DEFAULT) == 0) {
            extent.width += static_cast<LONG>(face->glyph->advance.x >> 6);
        }
    }
    return extent;
}

void DrawTextAt(const Surface& surface, std::string_view utf8, POINTL origin, uint32_t argb) {
    Fonts& fonts = TheFonts();
    if (FirstFace(fonts).face == nullptr) return;
    std::lock_guard lock(fonts.mutex);
    LONG penX = origin.x;
    for (char32_t point : CodePoints(utf8)) {
        FT_Face face = FaceFor(fonts, point);
        if (FT_Load_Char(face, point, FT_LOAD_RENDER) != 0) continue;
        FT_GlyphSlot glyph = face->glyph;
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
    auto& fonts = graphics::TheFonts();
    const auto& first = graphics::FirstFace(fonts);
    if (first.face == nullptr) return {};
    return TextFont{first.file, static_cast<LONG>(first.pelSize), fonts.japanese.file,
                    static_cast<LONG>(fonts.japanese.pelSize)};
}

}  // namespace velmora::win
