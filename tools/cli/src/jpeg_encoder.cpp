/*
 * Compresses a decoded picture into a JPEG held in memory, using libjpeg. EncodeJpeg prepares the
 * optional EXIF payload, sets up the compressor, feeds it one row at a time and copies the
 * finished buffer into a vector. A fatal libjpeg error goes through JumpOnError back into
 * EncodeJpeg, which then returns nullopt.
 */
#include "jpeg_encoder.h"

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

namespace velmora::cli {
namespace {

// `manager` must stay the first member: libjpeg hands back only a pointer to it, and JumpOnError
// casts that to the whole struct.
struct ErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg does not expect error_exit to return, and its default handler ends the process; the jump
// hands control back to EncodeJpeg instead.
[[noreturn]] void JumpOnError(j_common_ptr info) {
    std::longjmp(reinterpret_cast<ErrorJump*>(info->err)->jump, 1);
}

void Silent(j_common_ptr) {}

// An APP1 segment holds at most 65533 bytes after its length.
constexpr size_t kMaxApp1 = 65533;

}  // namespace

std::optional<std::vector<uint8_t>> EncodeJpeg(const DecodedPicture& picture, int quality,
                                               std::span<const uint8_t> exif) {
    const uint32_t width = picture.Width();
    const bool grey = picture.Grey();
    std::vector<uint8_t> app1;
    if (!exif.empty()) {
        static const uint8_t kIdentifier[] = {'E', 'x', 'i', 'f', 0, 0};
        app1.assign(std::begin(kIdentifier), std::end(kIdentifier));
        app1.insert(app1.end(), exif.begin(), exif.end());
        // The six identifier bytes count towards the limit, so an EXIF block of 65527 bytes still
        // fits and one of 65528 fails.
        if (app1.size() > kMaxApp1) return std::nullopt;
    }
    // Allocated before setjmp, because longjmp runs no destructors: a vector created after the
    // jump point would leak on an error.
    std::vector<uint8_t> row(static_cast<size_t>(width) * (grey ? 1 : 3));

    jpeg_compress_struct info{};
    ErrorJump error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JumpOnError;
    error.manager.output_message = Silent;
    unsigned char* memory = nullptr;
    unsigned long size = 0;
    // Set before the jump point: the buffer libjpeg grows is freed on every
    // path.
    std::unique_ptr<unsigned char*, void (*)(unsigned char**)> owned(
        &memory, [](unsigned char** m) { std::free(*m); });
    if (setjmp(error.jump)) {
        jpeg_destroy_compress(&info);
        return std::nullopt;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, &memory, &size);
    info.image_width = width;
    info.image_height = picture.Height();
    info.input_components = grey ? 1 : 3;
    info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // The defaults depend on in_color_space, so that is set first; they also reset the quality, so
    // jpeg_set_quality comes after.
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    jpeg_start_compress(&info, TRUE);
    // libjpeg accepts extra markers only between jpeg_start_compress and the first scanline.
    if (!app1.empty())
        jpeg_write_marker(&info, JPEG_APP0 + 1, app1.data(),
                          static_cast<unsigned int>(app1.size()));
    // The decoder's pixels are blue-green-red: JPEG wants RGB.
    while (info.next_scanline < info.image_height) {
        const uint8_t* src = picture.TopDownRow(info.next_scanline);
        if (grey) {
            std::memcpy(row.data(), src, width);
        } else {
            for (uint32_t x = 0; x < width; ++x) {
                const uint8_t* p = src + static_cast<size_t>(x) * 3;
                row[x * 3] = p[2];
                row[x * 3 + 1] = p[1];
                row[x * 3 + 2] = p[0];
            }
        }
        JSAMPROW rows[] = {row.data()};
        // This call advances next_scanline, which is what ends the loop.
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    // `memory` and `size` describe the whole image only once jpeg_finish_compress has run. The
    // bytes are copied here, before `owned` frees the buffer.
    return std::vector<uint8_t>(memory, memory + size);
}

}  // namespace velmora::cli
