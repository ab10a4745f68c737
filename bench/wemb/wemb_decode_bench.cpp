// A full Wemb picture decoded by our decoder, and the same coded data as a
// JPEG file decoded by libjpeg-turbo: to RGB (its whole pipeline) and to raw
// planes (entropy decoding and transform only). The ratio of the first two
// is the figure we track, for a synthetic picture and for the camera
// simulator's chart and photo scenes as the simulated camera codes them
// (11 to 15 kB), and for the synthetic picture and the photo coded as
// finely as the camera's limit allows (18 to 21 kB, as detailed pictures
// come).
#include <benchmark/benchmark.h>

#include <cmath>
#include <csetjmp>
#include <cstddef>
#include <cstdio>
#include <map>
#include <string>
#include <vector>
// jpeglib.h needs size_t and FILE first.
#include <jpeglib.h>

#include "camsim/scene.h"
#include "ratio_reporter.h"
#include "velmora/wemb_decoder.h"
#include "velmora/wemb_encoder.h"

namespace {

// A photo-like picture: shading, a disc, texture.
std::vector<uint8_t> Scene() {
    // Packed rows of 320 * 3 = 960 bytes, the row length Fixture passes on.
    std::vector<uint8_t> rgb(320 * 240 * 3);
    for (int r = 0; r < 240; ++r)
        for (int c = 0; c < 320; ++c) {
            uint8_t* p = &rgb[(r * 320 + c) * 3];
            // Distance from the disc's centre at column 200, row 110; the disc's radius is 60.
            const double d = std::hypot(c - 200.0, r - 110.0);
            const double disc = d < 60 ? 1.0 : 0.0;
            // Stays between -20 and 20 and is added equally to all three channels.
            const double texture = 20 * std::sin(c * 0.3) * std::sin(r * 0.23);
            // Clamping comes before the cast because converting an out-of-range double to uint8_t
            // is undefined. Green in the disc, for example, is bounded only by 80 + 0.4 * 259 + 60
            // + 20 = 263.6.
            auto put = [](double v) { return static_cast<uint8_t>(std::clamp(v, 0.0, 255.0)); };
            p[0] = put(60 + 0.5 * r + 120 * disc + texture);
            p[1] = put(80 + 0.4 * c + 60 * disc + texture);
            p[2] = put(160 - 0.3 * r - 60 * disc + texture);
        }
    return rgb;
}

// The same planes as the camera data, at the quality the camera data uses:
// from `quality` (the simulated camera's 90) lower until the data fits.
// From 100 in steps of 1 the data comes close to the camera's limit, as a
// detailed picture's does (18 to 21 kB).
struct Fixture {
    std::vector<uint8_t> cameraData;
    std::vector<uint8_t> jpeg;
    Fixture(const std::vector<uint8_t>& rgb, int quality, int step) {
        std::string error;
        const velmora::WembPlanes planes = velmora::WembPlanesFromRgb({320, 240, 960, rgb.data()});
        for (; quality > 0 && cameraData.empty(); quality -= step) {
            jpeg = velmora::WembCompressPlanes(planes, quality, &error);
            auto data = velmora::WembWrapJpeg(jpeg, &error);
            if (!data.empty() && data.size() <= velmora::kWembPictureDataLimit) cameraData = data;
        }
    }
};

enum class Picture { kSynthetic, kChart, kPhoto, kFullSynthetic, kFullPhoto };

const Fixture& Data(Picture picture) {
    static std::map<Picture, Fixture> fixtures;
    auto found = fixtures.find(picture);
    if (found != fixtures.end()) return found->second;
    std::vector<uint8_t> rgb;
    if (picture == Picture::kSynthetic || picture == Picture::kFullSynthetic) {
        rgb = Scene();
    } else {
        using velmora::camsim::Scene;
        rgb = velmora::camsim::RenderScene(
                  picture == Picture::kChart ? Scene::ColourChart : Scene::Photo, 320, 240)
                  .rgb;
    }
    const bool full = picture == Picture::kFullSynthetic || picture == Picture::kFullPhoto;
    return fixtures.emplace(picture, full ? Fixture(rgb, 100, 1) : Fixture(rgb, 90, 5))
        .first->second;
}

void BM_WembDecodePicture(benchmark::State& state, Picture which) {
    std::vector<uint8_t> picture(velmora::kWembPictureBytes);
    for (auto _ : state) {
        // A run marked as failed is not recorded by RatioReporter, so main prints no ratio for
        // that picture.
        if (velmora::WembDecodePicture(Data(which).cameraData, picture) != velmora::WembResult::kOk)
            state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(picture.data());
    }
    state.counters["bytes"] = static_cast<double>(Data(which).cameraData.size());
}

void BM_LibjpegTurboDecode(benchmark::State& state, Picture which, bool raw) {
    const auto& jpeg = Data(which).jpeg;
    // Sized for 480 x 240 pixels of interleaved RGB, 345600 bytes. The raw planes need less:
    // 115200 for luma and 19200 for each chroma plane, 153600 together.
    std::vector<uint8_t> out(480 * 240 * 3);
    for (auto _ : state) {
        jpeg_decompress_struct info{};
        jpeg_error_mgr error{};
        info.err = jpeg_std_error(&error);
        jpeg_create_decompress(&info);
        jpeg_mem_src(&info, jpeg.data(), jpeg.size());
        jpeg_read_header(&info, TRUE);
        // Reading the header resets the decoding options to their defaults, so this and
        // raw_data_out are set after it and before the start.
        info.dct_method = JDCT_ISLOW;
        // Raw output skips chroma upsampling and colour conversion, leaving the entropy decoding
        // and the inverse transform.
        info.raw_data_out = raw ? TRUE : FALSE;
        jpeg_start_decompress(&info);
        if (raw) {
            JSAMPROW y[16], cb[8], cr[8];
            JSAMPARRAY rows[3] = {y, cb, cr};
            // Raw data comes in whole rows of coded units, here 16 luma rows with 8 rows of each
            // chroma plane, so 15 calls cover the 240 rows.
            for (int top = 0; top < 240; top += 16) {
                for (int i = 0; i < 16; ++i) y[i] = &out[(top + i) * 480];
                for (int i = 0; i < 8; ++i) {
                    // Cb starts after the luma plane at 480 * 240 = 115200, and Cr another 160 *
                    // 120 bytes later at 134400. With top = 16 and i = 0, the Cb row is number 8,
                    // at byte 116480.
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

}  // namespace

int main(int argc, char** argv) {
    const std::pair<Picture, const char*> pictures[] = {{Picture::kSynthetic, "synthetic"},
                                                        {Picture::kChart, "chart"},
                                                        {Picture::kPhoto, "photo"},
                                                        {Picture::kFullSynthetic, "synthetic-full"},
                                                        {Picture::kFullPhoto, "photo-full"}};
    for (const auto& [picture, name] : pictures) {
        const std::string suffix = std::string("/") + name;
        benchmark::RegisterBenchmark(("WembDecodePicture" + suffix).c_str(), BM_WembDecodePicture,
                                     picture)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("LibjpegTurboDecodeRgb" + suffix).c_str(),
                                     BM_LibjpegTurboDecode, picture, false)
            ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("LibjpegTurboDecodeRaw" + suffix).c_str(),
                                     BM_LibjpegTurboDecode, picture, true)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const auto& [picture, name] : pictures) {
        const std::string suffix = std::string("/") + name;
        const double ours = reporter.times["WembDecodePicture" + suffix];
        const double rgb = reporter.times["LibjpegTurboDecodeRgb" + suffix];
        if (ours > 0 && rgb > 0)
            std::printf("ratio WembDecodePicture%s (%zu bytes) / libjpeg-turbo (to RGB): %.2f\n",
                        suffix.c_str(), Data(picture).cameraData.size(), ours / rgb);
    }
    benchmark::Shutdown();
    return 0;
}
