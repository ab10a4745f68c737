#include "png_encoder.h"

#include <png.h>

#include <csetjmp>

namespace velmora::cli {
namespace {

void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

void NoFlush(png_structp) {}

}  // namespace

std::optional<std::vector<uint8_t>> EncodePng(const DecodedPicture& picture,
                                              std::span<const uint8_t> exif) {
    const uint32_t width = picture.Width(), height = picture.Height();
    const bool grey = picture.Grey();
    std::vector<uint8_t> out;
    std::vector<uint8_t> row(static_cast<size_t>(width) * (grey ? 1 : 3));

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return std::nullopt;
    }
    png_set_write_fn(png, &out, AppendToVector, NoFlush);
    png_set_IHDR(png, info, width, height, 8, grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    // libpng takes the chunk's bytes without const.
    std::vector<uint8_t> exifChunk(exif.begin(), exif.end());
    if (!exifChunk.empty())
        png_set_eXIf_1(png, info, static_cast<png_uint_32>(exifChunk.size()), exifChunk.data());
    png_write_info(png, info);
    // The decoder's pixels are blue-green-red: PNG wants RGB.
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* src = picture.TopDownRow(y);
        for (uint32_t x = 0; x < width; ++x) {
            if (grey) {
                row[x] = src[x];
            } else {
                const uint8_t* p = src + static_cast<size_t>(x) * 3;
                row[x * 3] = p[2];
                row[x * 3 + 1] = p[1];
                row[x * 3 + 2] = p[0];
            }
        }
        png_write_row(png, row.data());
    }
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return out;
}

}  // namespace velmora::cli
