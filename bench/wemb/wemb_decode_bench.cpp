// A full Wemb picture decoded by our decoder, and the same coded data as a
// JPEG file decoded by libjpeg-turbo: to RGB (its whole pipeline) and to raw
// planes (entropy decoding and transform only). The ratio of the first two
// is the figure we track.
#include <benchmark/benchmark.h>

#include <cmath>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <string>
#include <vector>
// jpeglib.h needs size_t and FILE first.
#include <jpeglib.h>

#include "velmora/wemb_decoder.h"
#include "velmora/wemb_encoder.h"

namespace {

// A photo-like picture: shading, a disc, texture.
std::vector<uint8_t> Scene() {
    std::vector<uint8_t> rgb(320 * 240 * 3);
    for (int r = 0; r < 240; ++r)
        for (int c = 0; c < 320; ++c) {
            uint8_t* p = &rgb[(r * 320 + c) * 3];
            const double d = std::hypot(c - 200.0, r - 110.0);
            const double disc = d < 60 ? 1.0 : 0.0;
            const double texture = 20 * std::sin(c * 0.3) * std::sin(r * 0.23);
            auto put = [](double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0)); };
            p[0] = put(60 + 0.5 * r + 120 * disc + texture);
            p[1] = put(80 + 0.4 * c + 60 * disc + texture);
            p[2] = put(160 - 0.3 * r - 60 * disc + texture);
        }
    return rgb;
}

// The same planes as the camera data, at the quality the camera data uses.
struct Fixture {
    std::vector<uint8_t> cameraData;
    std::vector<uint8_t> jpeg;
    Fixture() {
        const auto rgb = Scene();
        std::string error;
        const velmora::WembPlanes planes = velmora::WembPlanesFromRgb({320, 240, 960, rgb.data()});
        for (int quality = 95; quality > 0 && cameraData.empty(); quality -= 5) {
            jpeg = velmora::WembCompressPlanes(planes, quality, &error);
            auto data = velmora::WembWrapJpeg(jpeg, &error);
            if (!data.empty() && data.size() <= velmora::kWembPictureDataLimit) cameraData = data;
        }
    }
};

const Fixture& Data() {
    static const Fixture fixture;
    return fixture;
}

void BM_WembDecodePicture(benchmark::State& state) {
    std::vector<uint8_t> picture(velmora::kWembPictureBytes);
    for (auto _ : state) {
        if (velmora::WembDecodePicture(Data().cameraData, picture) != velmora::WembResult::kOk)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(picture.data());
    }
    state.counters["bytes"] = static_cast<double>(Data().cameraData.size());
}

void LibjpegDecode(benchmark::State& state, bool raw) {
    const auto& jpeg = Data().jpeg;
    std::vector<uint8_t> out(480 * 240 * 3);
    for (auto _ : state) {
        jpeg_decompress_struct info{};
        jpeg_error_mgr error{};
        info.err = jpeg_std_error(&error);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, jpeg.data(), jpeg.size());
        jpeg_read_header(&info, TRUE);
        info.dct_method = JDCT_ISLOW;
        info.raw_data_out = raw ? TRUE : FALSE;
        jpeg_start_decompress(&info);
        if (raw) {
            JSAMPROW y[16], cb[8], cr[8];
            JSAMPARRAY rows[3] = {y, cb, cr};
            for (int top = 0; top < 240; top += 16) {
                for (int i = 0; i < 16; ++i) y[i] = &out[(top + i) * 480];
                for (int i = 0; i < 8; ++i) {
                    cb[i] = &out[115200 + (top / 2 + i) * 160];
                    cr[i] = &out[134400 + (top / 2 + i) * 160];
                }
                jpeg_read_raw_data(&info, rows, 16);
            }
        } else {
            while (info.output_scanline < info.output_height) {
                JSAMPROW row = &out[info.output_scanline * 480 * 3];
                jpeg_read_scanlines(&info, &row, 1);
            }
        }
        jpeg_finish_decompress(&info);
        jpeg_destroy_decompress(&info);
        benchmark::DoNotOptimize(out.data());
    }
}

void BM_LibjpegTurboDecodeRgb(benchmark::State& state) {
    LibjpegDecode(state, false);
}
void BM_LibjpegTurboDecodeRaw(benchmark::State& state) {
    LibjpegDecode(state, true);
}

BENCHMARK(BM_WembDecodePicture)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegTurboDecodeRgb)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegTurboDecodeRaw)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
