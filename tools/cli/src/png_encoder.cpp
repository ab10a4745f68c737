#include "png_encoder.h"

#include <png.h>

#include <csetjmp>

namespace velmora::cli {
namespace {

void AppendToVector(png_structp png, png_bytep data, png_size_t length) {
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// Needed although there is nothing to flush: given a null function, libpng uses its own, which
// expects a FILE.
void NoFlush(png_structp) {}

// What the writing needs, made before it starts.
struct PngJob {
    const DecodedPicture* picture = nullptr;
    uint8_t* row = nullptr;  // one row of output pels
    png_bytep exif = nullptr;
    png_uint_32 exifSize = 0;
};

// libpng reports an error by a long jump back here, so this function holds
// no object with a destructor: every one lives in the caller.
bool WriteRows(png_structp png, png_infop info, const PngJob& job) {
    if (setjmp(png_jmpbuf(png))) return false;
    const DecodedPicture& picture = *job.picture;
    const uint32_t width = picture.Width(), height = picture.Height();
    const bool grey = picture.Grey();
    png_set_IHDR(png, info, width, height, 8, grey ? PNG_COLOR_TYPE_GRAY : PNG_COLOR_TYPE_RGB,
                 PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    if (job.exifSize != 0) png_set_eXIf_1(png, info, job.exifSize, job.exif);
    png_write_info(png, info);
    // The decoder's pixels are blue-green-red: PNG wants RGB.
    for (uint32_t y = 0; y < height; ++y) {
        const uint8_t* src = picture.TopDownRow(y);
        for (uint32_t x = 0; x < width; ++x) {
            if (grey) {
                job.row[x] = src[x];
            } else {
                const uint8_t* p = src + static_cast<size_t>(x) * 3;
                job.row[x * 3] = p[2];
                job.row[x * 3 + 1] = p[1];
                job.row[x * 3 + 2] = p[0];
            }
        }
        png_write_row(png, job.row);
    }
    png_write_end(png, nullptr);
    return true;
}

}  // namespace

std::optional<std::vector<uint8_t>> EncodePng(const DecodedPicture& picture,
                                              std::span<const uint8_t> exif) {
    std::vector<uint8_t> out;
    std::vector<uint8_t> row(static_cast<size_t>(picture.Width()) * (picture.Grey() ? 1 : 3));
    // libpng takes the chunk's bytes without const.
    std::vector<uint8_t> exifChunk(exif.begin(), exif.end());
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png) return std::nullopt;
    png_infop info = png_create_info_struct(png);
    bool written = false;
    if (info) {
        png_set_write_fn(png, &out, AppendToVector, NoFlush);
        PngJob job{&picture, row.data(), exifChunk.data(),
                   static_cast<png_uint_32>(exifChunk.size())};
        written = WriteRows(png, info, job);
    }
    png_destroy_write_struct(&png, &info);
    if (!written) return std::nullopt;
    return out;
}

}  // namespace velmora::cli
