// libjpeg as the camera's entropy coder: raw planes in, a sequential JPEG
// with one scan per component out.
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <cstring>
// jpeglib.h needs size_t and FILE first.
#include <jpeglib.h>

#include "velmora/wemb_encoder.h"

namespace velmora {
namespace {

// OnError casts the jpeg_error_mgr pointer that libjpeg hands it back to this struct, so `manager`
// has to stay the first member.
struct ErrorExit {
    jpeg_error_mgr manager;
    std::jmp_buf jump;
    char message[JMSG_LENGTH_MAX];
};

// libjpeg does not expect its error_exit to return. The text is formatted into the struct first,
// then the jump lands in the setjmp branch of CompressRaw, which copies it out.
void OnError(j_common_ptr info) {
    auto* error = reinterpret_cast<ErrorExit*>(info->err);
    info->err->format_message(info, error->message);
    std::longjmp(error->jump, 1);
}

// Colour planes go to libjpeg as unsigned samples.
std::vector<uint8_t> Unsigned(const std::vector<int8_t>& plane) {
    std::vector<uint8_t> samples(plane.size());
    // The sum is formed as int, so it cannot overflow: -128 becomes 0, 0 becomes 128 and 127
    // becomes 255.
    for (size_t i = 0; i < plane.size(); ++i) samples[i] = static_cast<uint8_t>(plane[i] + 128);
    return samples;
}

// Each entry names a single component and the full coefficient range 0 to 63 without successive
// approximation, which keeps the file sequential.
const jpeg_scan_info kScans[3] = {
    {1, {0}, 0, 63, 0, 0},
    {1, {1}, 0, 63, 0, 0},
    {1, {2}, 0, 63, 0, 0},
};

}  // namespace

namespace {

// The part under libjpeg's error jump: only plain locals live here, so the
// jump leaves nothing half-destroyed. Returns false with `message` filled.
bool CompressRaw(const WembPlanes& planes, const uint8_t* cb, const uint8_t* cr, int quality,
                 unsigned char** buffer, unsigned long* size, char* message) {
    jpeg_compress_struct info{};
    ErrorExit errorExit{};
    info.err = jpeg_std_error(&errorExit.manager);
    errorExit.manager.error_exit = OnError;
    // The jump target has to be set before jpeg_create_compress, because that call can already
    // report an error.
    if (setjmp(errorExit.jump) != 0) {
        jpeg_destroy_compress(&info);
        std::memcpy(message, errorExit.message, JMSG_LENGTH_MAX);
        return false;
    }
    jpeg_create_compress(&info);
    jpeg_mem_dest(&info, buffer, size);
    info.image_width = kWembLumaWidth;
    info.image_height = kWembLumaHeight;
    info.input_components = 3;
    info.in_color_space = JCS_YCbCr;
    jpeg_set_defaults(&info);
    jpeg_set_colorspace(&info, JCS_YCbCr);
    // jpeg_set_colorspace fills in its own sampling factors, so these must come after it. With 3×2
    // against 1×1, one colour sample covers three luminance columns and two rows.
    info.comp_info[0].h_samp_factor = 3;
    info.comp_info[0].v_samp_factor = 2;
    for (int c = 1; c < 3; ++c)
        info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    jpeg_set_quality(&info, quality, TRUE);
    // With raw input libjpeg skips its own colour conversion and downsampling, so the planes must
    // already have the sampled sizes.
    info.raw_data_in = TRUE;
    info.dct_method = JDCT_ISLOW;
    info.scan_info = kScans;
    info.num_scans = 3;
    jpeg_start_compress(&info, TRUE);

    // One call takes 16 luminance rows and 8 rows of each colour plane.
    JSAMPROW yRows[16], cbRows[8], crRows[8];
    JSAMPARRAY rows[3] = {yRows, cbRows, crRows};
    // The second pass has top = 16 and hands over luminance rows 16 to 31 with colour rows 8 to
    // 15.
    for (int top = 0; top < kWembLumaHeight; top += 16) {
        for (int i = 0; i < 16; ++i)
            yRows[i] = const_cast<JSAMPROW>(&planes.y[(top + i) * kWembLumaWidth]);
        for (int i = 0; i < 8; ++i) {
            cbRows[i] = const_cast<JSAMPROW>(&cb[(top / 2 + i) * kWembChromaWidth]);
            crRows[i] = const_cast<JSAMPROW>(&cr[(top / 2 + i) * kWembChromaWidth]);
        }
        jpeg_write_raw_data(&info, rows, 16);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    return true;
}

}  // namespace

std::vector<uint8_t> WembCompressPlanes(const WembPlanes& planes, int quality, std::string* error) {
    // CompressRaw indexes the planes without bounds checks and relies on these exact sizes.
    if (planes.y.size() != size_t{kWembLumaWidth} * kWembLumaHeight ||
        planes.cb.size() != size_t{kWembChromaWidth} * kWembChromaHeight ||
        planes.cr.size() != planes.cb.size()) {
        *error = "planes of the wrong size";
        return {};
    }
    const std::vector<uint8_t> cb = Unsigned(planes.cb), cr = Unsigned(planes.cr);
    // A null buffer with size 0 makes jpeg_mem_dest allocate the output itself with malloc, hence
    // std::free below rather than delete.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    char message[JMSG_LENGTH_MAX] = {};
    bool ok = CompressRaw(planes, cb.data(), cr.data(), quality, &buffer, &size, message);
    std::vector<uint8_t> jpeg;
    if (ok) {
        jpeg.assign(buffer, buffer + size);
    } else {
        *error = std::string("libjpeg: ") + message;
    }
    std::free(buffer);
    return jpeg;
}

}  // namespace velmora
