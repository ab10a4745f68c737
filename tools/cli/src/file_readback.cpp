/*
 * Reads a written file back from disk and says what is wrong with it; an empty text means that no
 * problem was found. ReadBackProblem compares size and CRC, then the raw bytes if it was given
 * them, and last lets the format's own check parse the file. BMP and PNG pixels are compared with
 * the picture, JPEG only in its size. Without a picture, these checks still tell whether the file
 * holds together by itself.
 */
#include "file_readback.h"

#include <png.h>
#include <zlib.h>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstring>
#include <vector>

#include "input_file.h"

namespace velmora::cli {
namespace {

// Written files are at most a few tens of MiB; anything larger is not ours.
constexpr size_t kMaxReadBack = 256u << 20;

// Little-endian value of up to four bytes, built from the highest down: 80 02 00 00 gives 0x280,
// which is 640. Nothing here checks the bounds, so callers test the file size first.
uint32_t Le(const std::vector<uint8_t>& b, size_t at, int bytes) {
    uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = (value << 8) | b[at + static_cast<size_t>(i)];
    return value;
}

// The BMP header is read again; with the picture at hand, the file must be
// its header (and grey colour table) and pixels exactly.
std::string BmpProblem(const std::vector<uint8_t>& file, BmpForm form,
                       const DecodedPicture* picture) {
    // 26 bytes cover the 14-byte file header and the shortest header after it, 12 bytes; the last
    // field read from that one is two bytes at 24.
    if (file.size() < 26 || file[0] != 'B' || file[1] != 'M') return "not a BMP file";
    uint32_t offset = Le(file, 10, 4), headerSize = Le(file, 14, 4);
    uint32_t width = 0, height = 0, bits = 0;
    if (headerSize == 12) {
        width = Le(file, 18, 2);
        height = Le(file, 20, 2);
        bits = Le(file, 24, 2);
    } else if (headerSize >= 40 && file.size() >= 30) {
        // From 40 bytes on, width and height take four bytes each, which moves the bit depth to
        // offset 28 and is why 30 bytes are asked for.
        width = Le(file, 18, 4);
        height = Le(file, 22, 4);
        bits = Le(file, 28, 2);
    } else {
        return "unknown BMP header";
    }
    uint32_t imageSize = PictureImageSize(width, height, static_cast<uint16_t>(bits));
    // offset is tested against the file size before the subtraction, which would otherwise wrap.
    // The pixels must fill the rest exactly, so a cut file and one with extra bytes both fail.
    if (imageSize == 0 || offset > file.size() || file.size() - offset != imageSize)
        return "BMP header and pixel data disagree";
    if (!picture) return "";
    const BmpFileParts bmp = BmpFileOf(*picture, form);
    if (bmp.header.size() != offset || std::memcmp(file.data(), bmp.header.data(), offset) != 0)
        return "BMP header differs from the picture's";
    if (imageSize != bmp.pixelData.size() ||
        std::memcmp(file.data() + offset, bmp.pixelData.data(), imageSize) != 0)
        return "BMP pixels differ from the picture";
    return "";
}

std::string PngProblem(const std::vector<uint8_t>& file, const DecodedPicture* picture) {
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_memory(&image, file.data(), file.size()))
        return std::string("PNG does not decode: ") + image.message;
    const bool grey = picture ? picture->Grey() : (image.format & PNG_FORMAT_FLAG_COLOR) == 0;
    // Has to be set before PNG_IMAGE_SIZE, which works out the buffer from it: 640 x 480 takes
    // 307200 bytes in grey and 921600 in RGB.
    image.format = grey ? PNG_FORMAT_GRAY : PNG_FORMAT_RGB;
    std::vector<uint8_t> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, nullptr, pixels.data(), 0, nullptr))
        return std::string("PNG does not decode: ") + image.message;
    if (!picture) return "";
    if (image.width != picture->Width() || image.height != picture->Height())
        return "PNG has another size than the picture";
    const size_t channels = grey ? 1 : 3, bytesPerPixel = picture->BytesPerPixel();
    for (uint32_t y = 0; y < image.height; ++y) {
        const uint8_t* src = picture->TopDownRow(y);
        const uint8_t* row = pixels.data() + static_cast<size_t>(y) * image.width * channels;
        for (uint32_t x = 0; x < image.width; ++x) {
            const uint8_t* p = src + x * bytesPerPixel;
            // The picture stores blue, green, red and the decoded PNG red, green, blue, so the
            // first and third bytes are compared crosswise.
            bool same =
                grey ? row[x] == p[0]
                     : row[x * 3] == p[2] && row[x * 3 + 1] == p[1] && row[x * 3 + 2] == p[0];
            if (!same) return "PNG pixels differ from the picture";
        }
    }
    return "";
}

// manager must stay the first member: JpegJump casts libjpeg's pointer to it back to the whole
// struct.
struct JpegErrorJump {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
};

// libjpeg's own error_exit ends the process; the jump back into JpegProblem turns a bad file into
// a message instead.
[[noreturn]] void JpegJump(j_common_ptr info) {
    std::longjmp(reinterpret_cast<JpegErrorJump*>(info->err)->jump, 1);
}

// Keeps libjpeg's texts off stderr; warnings are still counted in num_warnings.
void JpegSilent(j_common_ptr) {}

// JPEG is lossy: it must decode whole, in the picture's shape.
std::string JpegProblem(const std::vector<uint8_t>& file, const DecodedPicture* picture) {
    jpeg_decompress_struct info{};
    JpegErrorJump error{};
    info.err = jpeg_std_error(&error.manager);
    error.manager.error_exit = JpegJump;
    error.manager.output_message = JpegSilent;
    std::vector<uint8_t> row;
    if (setjmp(error.jump)) {
        jpeg_destroy_decompress(&info);
        return "JPEG does not decode";
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, file.data(), static_cast<unsigned long>(file.size()));
    jpeg_read_header(&info, TRUE);
    jpeg_start_decompress(&info);
    const bool shapeAgrees = !picture || (info.output_width == picture->Width() &&
                                          info.output_height == picture->Height());
    row.resize(static_cast<size_t>(info.output_width) *
               static_cast<size_t>(info.output_components));
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[] = {row.data()};
        jpeg_read_scanlines(&info, rows, 1);
    }
    jpeg_finish_decompress(&info);
    // libjpeg gets past much corrupt or missing data with just a warning, so the count is what
    // shows the damage, and it is complete only after the last row and the finish.
    const bool warned = error.manager.num_warnings != 0;
    jpeg_destroy_decompress(&info);
    if (warned) return "JPEG is damaged";
    if (!shapeAgrees) return "JPEG has another size than the picture";
    return "";
}

}  // namespace

// The parts count as one stream: {1, 2} and {3} give the CRC of {1, 2, 3}. zlib takes the length
// as uInt, so larger parts go in pieces of at most 1 GiB.
uint32_t Crc32(std::span<const std::span<const uint8_t>> parts) {
    uLong crc = crc32(0L, Z_NULL, 0);
    for (auto part : parts) {
        size_t done = 0;
        while (done < part.size()) {
            const uInt chunk = static_cast<uInt>(std::min<size_t>(part.size() - done, 1u << 30));
            crc = crc32(crc, part.data() + done, chunk);
            done += chunk;
        }
    }
    return static_cast<uint32_t>(crc);
}

std::string ReadBackProblem(const std::string& path, const WrittenFile& expected) {
    auto read = ReadInputFile(path, kMaxReadBack);
    if (auto* error = std::get_if<CliError>(&read)) return error->message;
    const auto& file = std::get<std::vector<uint8_t>>(read);
    std::span<const uint8_t> whole[] = {file};
    if (file.size() != expected.size || Crc32(whole) != expected.crc)
        return path + ": the file does not hold what was written";
    // Empty bytes mean that there is nothing to compare with. The sizes are compared first, so
    // memcmp stays within both buffers.
    if (!expected.bytes.empty() &&
        (expected.bytes.size() != file.size() ||
         std::memcmp(expected.bytes.data(), file.data(), file.size()) != 0))
        return path + ": the file differs from what the camera sent";
    const DecodedPicture* picture = expected.picture;
    std::string problem;
    switch (expected.format) {
        case OutputFormat::kBmp:
        case OutputFormat::kBmp26:
            problem = BmpProblem(
                file,
                expected.format == OutputFormat::kBmp26 ? BmpForm::kShort26 : BmpForm::kFull78,
                picture);
            break;
        case OutputFormat::kPng:
            problem = PngProblem(file, picture);
            break;
        case OutputFormat::kJpg:
            problem = JpegProblem(file, picture);
            break;
        case OutputFormat::kQpx:
        case OutputFormat::kDng:  // made from the native file: its size and sum say it all
            break;
    }
    return problem.empty() ? "" : path + ": " + problem;
}

}  // namespace velmora::cli
