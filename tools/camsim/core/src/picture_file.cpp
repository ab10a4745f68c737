/*
 * Turns PPM and PNG files into 8-bit RGB pictures. A file is read whole into memory, its first
 * byte picks the reader, and the declared size is checked against the bytes present before the
 * pixels are allocated. For PNG those checks walk the raw chunks first and libpng decodes
 * afterwards; its errors jump back into ReadPng, which frees the libpng structures. Failures
 * return no picture and a message, to which ReadPictureFile adds the path.
 */
#include "camsim/picture_file.h"

#include <png.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace velmora::camsim {
namespace {

constexpr int kMaxSide = 16384;
// Floor of the chunk memory limit, so that a very small file may still inflate a chunk to 1 MiB.
constexpr png_alloc_size_t kMinChunkMemory = 1 << 20;

// Skips white space and '#' comments, then reads a number of at most five digits: "65535" passes,
// "100000" fails, and `v` cannot overflow. `pos` is left on the byte after the number, which
// ReadPpm inspects after the last one.
bool ReadToken(const std::vector<uint8_t>& bytes, size_t& pos, unsigned* value) {
    while (pos < bytes.size()) {
        if (bytes[pos] == '#') {
            while (pos < bytes.size() && bytes[pos] != '\n') ++pos;
        } else if (std::isspace(bytes[pos])) {
            ++pos;
        } else {
            break;
        }
    }
    unsigned v = 0;
    size_t digits = 0;
    while (pos < bytes.size() && std::isdigit(bytes[pos]) && digits < 6) {
        v = v * 10 + (bytes[pos] - '0');
        ++pos;
        ++digits;
    }
    *value = v;
    return digits > 0 && digits < 6;
}

struct PngReadState {
    const std::vector<uint8_t>* bytes;
    size_t pos;
};

void PngRead(png_structp png, png_bytep out, png_size_t count) {
    auto* state = static_cast<PngReadState*>(png_get_io_ptr(png));
    // `pos` never passes the end, so the subtraction cannot wrap; png_error does not return.
    if (state->bytes->size() - state->pos < count) png_error(png, "truncated PNG data");
    std::memcpy(out, state->bytes->data() + state->pos, count);
    state->pos += count;
}

// libpng requires that its error handler not return. The jump lands at the setjmp in ReadPng, with
// the message already stored in the caller's string.
void PngFail(png_structp png, png_const_charp message) {
    auto* error = static_cast<std::string*>(png_get_error_ptr(png));
    *error = std::string("PNG: ") + message;
    png_longjmp(png, 1);
}

void PngWarn(png_structp, png_const_charp) {}

uint32_t BigEndian32(const uint8_t* p) {
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | p[3];
}

// What the chunks up to IEND say from their lengths alone.
struct ChunkSurvey {
    bool fitTheFile = true;
    uint64_t imageDataBytes = 0;  // IDAT payload
};

// libpng allocates a chunk's declared length before reading it, so a few
// bytes can ask for gigabytes: every chunk up to IEND must fit in the file.
ChunkSurvey SurveyChunks(const std::vector<uint8_t>& bytes) {
    constexpr size_t kChunkOverhead = 12;  // length, type, CRC
    ChunkSurvey survey;
    // Chunks follow the 8-byte signature, whose presence ReadPng has checked, so `size - pos`
    // starts without wrapping.
    size_t pos = 8;
    while (bytes.size() - pos >= kChunkOverhead) {
        const size_t length = BigEndian32(&bytes[pos]);
        // Compares with the space left instead of adding to `pos`, which could overflow a 32-bit
        // size_t. In a 100-byte file the first chunk may declare at most 80 bytes.
        if (length > bytes.size() - pos - kChunkOverhead) {
            survey.fitTheFile = false;
            return survey;
        }
        if (std::memcmp(&bytes[pos + 4], "IEND", 4) == 0) break;
        if (std::memcmp(&bytes[pos + 4], "IDAT", 4) == 0) survey.imageDataBytes += length;
        pos += kChunkOverhead + length;
    }
    return survey;  // what is cut short libpng reports as truncated
}

// The picture is allocated before its rows are read, so its header alone
// could cost gigabytes. Deflate packs at most 1032 bytes into one, which
// bounds what the file's image data can hold; a header declaring more than
// that is refused.
bool ImageDataCanHoldThePicture(const std::vector<uint8_t>& bytes, const ChunkSurvey& survey) {
    constexpr uint64_t kMaxDeflateRatio = 1032;
    // Signature, then the chunk's length and type, then the 13 IHDR bytes: width is at 16, height
    // at 20, depth at 24 and colour type at 25.
    constexpr size_t kHeaderEnd = 8 + 8 + 13;
    if (bytes.size() < kHeaderEnd || std::memcmp(&bytes[12], "IHDR", 4) != 0)
        return true;  // libpng refuses it
    const uint64_t width = BigEndian32(&bytes[16]);
    const uint64_t height = BigEndian32(&bytes[20]);
    if (width > kMaxSide || height > kMaxSide) return true;  // the user limits refuse it
    const uint64_t depth = bytes[24];
    uint64_t channels = 0;
    // Samples stored per pixel; a palette picture (3) stores one index, not three colours.
    switch (bytes[25]) {
        case 0:
        case 3:
            channels = 1;
            break;
        case 2:
            channels = 3;
            break;
        case 4:
            channels = 2;
            break;
        case 6:
            channels = 4;
            break;
        default:
            return true;  // libpng refuses it
    }
    // Rows without their filter bytes: less than any layout really needs.
    const uint64_t rowBytes = (width * channels * depth + 7) / 8;
    // For 1000 x 1000 8-bit RGB the left side is 3,000,000, so 2906 bytes of image data pass and
    // 2905 are refused.
    return rowBytes * height <= kMaxDeflateRatio * (survey.imageDataBytes + 1);
}

}  // namespace

std::optional<RgbImage> ReadPpm(const std::vector<uint8_t>& bytes, std::string* error) {
    if (bytes.size() < 2 || bytes[0] != 'P' || bytes[1] != '6') {
        *error = "not a binary PPM (P6) file";
        return std::nullopt;
    }
    size_t pos = 2;
    unsigned width = 0, height = 0, maxval = 0;
    if (!ReadToken(bytes, pos, &width) || !ReadToken(bytes, pos, &height) ||
        !ReadToken(bytes, pos, &maxval) || pos >= bytes.size() || !std::isspace(bytes[pos])) {
        *error = "PPM header is malformed";
        return std::nullopt;
    }
    // Exactly one white-space byte ends the header; skipping more could swallow pixels that happen
    // to have such values.
    ++pos;
    if (width == 0 || height == 0 || width > kMaxSide || height > kMaxSide || maxval == 0 ||
        maxval > 65535) {
        *error = "PPM size or depth out of range";
        return std::nullopt;
    }
    const size_t sampleBytes = maxval > 255 ? 2 : 1;
    const size_t need = static_cast<size_t>(width) * height * 3 * sampleBytes;
    if (bytes.size() - pos < need) {
        *error = "PPM pixel data is truncated";
        return std::nullopt;
    }
    RgbImage image;
    image.width = static_cast<int>(width);
    image.height = static_cast<int>(height);
    image.rgb.resize(static_cast<size_t>(width) * height * 3);
    for (size_t i = 0; i < image.rgb.size(); ++i) {
        // Two-byte samples come high byte first. Clamping to `maxval` keeps the result within 255,
        // and adding half of it rounds: 512 of 1023 becomes 131071 / 1023 = 128.
        unsigned v = bytes[pos + i * sampleBytes];
        if (sampleBytes == 2) v = (v << 8) | bytes[pos + i * 2 + 1];
        image.rgb[i] = static_cast<uint8_t>((std::min(v, maxval) * 255u + maxval / 2) / maxval);
    }
    return image;
}

std::optional<RgbImage> ReadPng(const std::vector<uint8_t>& bytes, std::string* error) {
    if (bytes.size() < 8 || png_sig_cmp(bytes.data(), 0, 8) != 0) {
        *error = "not a PNG file";
        return std::nullopt;
    }
    const ChunkSurvey survey = SurveyChunks(bytes);
    if (!survey.fitTheFile) {
        *error = "PNG: a chunk is longer than the rest of the file";
        return std::nullopt;
    }
    if (!ImageDataCanHoldThePicture(bytes, survey)) {
        *error = "PNG: the image data is too short for the picture's declared size";
        return std::nullopt;
    }
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, error, PngFail, PngWarn);
    if (!png) {
        *error = "PNG reader unavailable";
        return std::nullopt;
    }
    png_infop info = png_create_info_struct(png);
    PngReadState state{&bytes, 0};
    // The picture and its row pointers are declared ahead of setjmp, so a jump back skips no
    // destructor.
    RgbImage image;
    std::vector<png_bytep> rows;
    // setjmp returns zero at first; a later libpng error returns here with a non-zero value and
    // takes the clean-up path.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, info ? &info : nullptr, nullptr);
        // Covers a failed info struct, where no handler has written a message; it relies on
        // `error` arriving empty.
        if (error->empty()) *error = "PNG reader failed";
        return std::nullopt;
    }
    png_set_read_fn(png, &state, PngRead);
    png_set_user_limits(png, kMaxSide, kMaxSide);
    // Text chunks are inflated in memory: keep that within the picture's size.
    png_set_chunk_malloc_max(png, std::max<png_alloc_size_t>(bytes.size(), kMinChunkMemory));
    png_read_info(png, info);
    // Together these turn palette, grey, 16-bit and alpha layouts into three bytes per pixel. The
    // update call must follow them, or the row size below would describe the stored layout.
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_strip_alpha(png);
    png_set_gray_to_rgb(png);
    png_read_update_info(png, info);
    image.width = static_cast<int>(png_get_image_width(png, info));
    image.height = static_cast<int>(png_get_image_height(png, info));
    // Rows are written straight into `rgb` at a spacing of width * 3, so a longer row would run
    // into the next one or past the end.
    if (png_get_rowbytes(png, info) != static_cast<size_t>(image.width) * 3) {
        png_error(png, "unexpected row layout");
    }
    image.rgb.resize(static_cast<size_t>(image.width) * image.height * 3);
    rows.resize(static_cast<size_t>(image.height));
    // These pointers lead into `image.rgb`, which must not be resized until the rows are read.
    for (int y = 0; y < image.height; ++y) rows[static_cast<size_t>(y)] = image.Pixel(0, y);
    png_read_image(png, rows.data());
    png_read_end(png, nullptr);
    png_destroy_read_struct(&png, &info, nullptr);
    return image;
}

std::optional<RgbImage> ReadPictureFile(const std::string& path, std::string* error) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        *error = "cannot read " + path;
        return std::nullopt;
    }
    std::vector<uint8_t> bytes((std::istreambuf_iterator<char>(in)),
                               std::istreambuf_iterator<char>());
    std::string why;
    // A PNG signature does not start with 'P', so other PNM types get the PPM message; everything
    // else, an empty file included, gets the PNG one.
    std::optional<RgbImage> image =
        (bytes.size() >= 2 && bytes[0] == 'P') ? ReadPpm(bytes, &why) : ReadPng(bytes, &why);
    if (!image) *error = path + ": " + why;
    return image;
}

std::vector<std::string> ListPictureFiles(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    // With the error code, a folder that cannot be opened yields an empty list instead of an
    // exception.
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        std::string ext = entry.path().extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(),
                       [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
        if (entry.is_regular_file() && (ext == ".ppm" || ext == ".png")) {
            files.push_back(entry.path().string());
        }
    }
    // Directory order is unspecified, so sorting fixes which file is which picture. The order is
    // by characters: "10.png" comes before "2.png".
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace velmora::camsim
