// Decoding a full 768 x 512 picture: the raw mosaic, the colour conversion as
// one strip and in 54-row strips, against libjpeg-turbo decoding a baseline
// JPEG of the same scene at quality 90. Prints the ratio ours / libjpeg-turbo.
#include <benchmark/benchmark.h>
#include <jpeglib.h>

#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "tarqip.h"
#include "velmora/tarq_encoders.h"
#include "velmora/test_scenes.h"

namespace {

constexpr int kWidth = 768, kHeight = 512;
constexpr double kMegapixels = kWidth * kHeight / 1e6;

const velmora::RgbPicture& Scene() {
    static const velmora::RgbPicture scene = velmora::test_scenes::PhotoLike(kWidth, kHeight);
    return scene;
}

const std::vector<uint8_t>& CompressedPicture() {
    static const std::vector<uint8_t> stream =
        velmora::TarqEncodePicture(Scene(), velmora::TarqCameraCompressionTable(0),
                                   velmora::TarqCameraColorMatrix(), 0)
            .bytes;
    return stream;
}

const std::vector<uint8_t>& JpegPicture() {
    static const std::vector<uint8_t> jpeg = [] {
        jpeg_compress_struct c;
        jpeg_error_mgr error;
        c.err = jpeg_std_error(&error);
        jpeg_create_compress(&c);
        unsigned char* buffer = nullptr;
        unsigned long size = 0;
        jpeg_mem_dest(&c, &buffer, &size);
        c.image_width = kWidth;
        c.image_height = kHeight;
        c.input_components = 3;
        c.in_color_space = JCS_RGB;
        jpeg_set_defaults(&c);
        jpeg_set_quality(&c, 90, TRUE);
        jpeg_start_compress(&c, TRUE);
        while (c.next_scanline < c.image_height) {
            JSAMPROW row = const_cast<JSAMPROW>(&Scene().pixels[c.next_scanline * kWidth * 3]);
            jpeg_write_scanlines(&c, &row, 1);
        }
        jpeg_finish_compress(&c);
        std::vector<uint8_t> out(buffer, buffer + size);
        jpeg_destroy_compress(&c);
        std::free(buffer);
        return out;
    }();
    return jpeg;
}

struct Context {
    Context() : block(std::make_unique<IpContext>()) {
        IpInitIPM(block.get());
        IpCalculateColorTables(block.get());
    }
    ~Context() { IpEndIPM(block.get()); }
    std::unique_ptr<IpContext> block;
};

void Finish(benchmark::State& state) {
    state.counters["MP/s"] =
        benchmark::Counter(kMegapixels * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_ConvertImageToCFA(benchmark::State& state) {
    Context context;
    const auto& stream = CompressedPicture();
    std::vector<uint8_t> mosaic(kWidth * kHeight);
    IpImageLayout layout{kWidth, kHeight, kWidth, kHeight, IP_FORMAT_MOSAIC, 0, 0,
                         0,      kHeight, 1,      1};
    IpProgress progress{};
    for (auto _ : state) {
        if (IpConvertImageToCFAEx(context.block.get(), stream.data(), stream.size(), mosaic.data(),
                                  &layout, &progress) != IP_OK)
            state.SkipWithError("conversion failed");
        benchmark::DoNotOptimize(mosaic.data());
    }
    Finish(state);
}

void ConvertToRGB(benchmark::State& state, int stripRows) {
    Context context;
    const auto& stream = CompressedPicture();
    std::vector<uint8_t> pixels(kWidth * kHeight * 3);
    IpProgress progress{};
    for (auto _ : state) {
        for (int y = 0; y < kHeight; y += stripRows) {
            const int rows = std::min(stripRows, kHeight - y);
            IpImageLayout layout{kWidth,
                                 kHeight,
                                 kWidth,
                                 kHeight,
                                 IP_FORMAT_BGR,
                                 0,
                                 0,
                                 static_cast<uint16_t>(y),
                                 static_cast<uint16_t>(rows),
                                 y == 0 ? 1u : 0u,
                                 y + rows >= kHeight ? 1u : 0u};
            if (IpConvertImageToRGBEx(context.block.get(), stream.data(), stream.size(),
                                      pixels.data() + static_cast<size_t>(y) * kWidth * 3, &layout,
                                      &progress) != IP_OK)
                state.SkipWithError("conversion failed");
        }
        benchmark::DoNotOptimize(pixels.data());
    }
    Finish(state);
}

void BM_ConvertImageToRGB_OneStrip(benchmark::State& state) {
    ConvertToRGB(state, kHeight);
}
void BM_ConvertImageToRGB_54RowStrips(benchmark::State& state) {
    ConvertToRGB(state, 54);
}

void BM_LibjpegTurboDecode(benchmark::State& state) {
    const auto& jpeg = JpegPicture();
    std::vector<uint8_t> pixels(kWidth * kHeight * 3);
    for (auto _ : state) {
        jpeg_decompress_struct d;
        jpeg_error_mgr error;
        d.err = jpeg_std_error(&error);
        jpeg_create_decompress(&d);
        jpeg_mem_src(&d, jpeg.data(), jpeg.size());
        jpeg_read_header(&d, TRUE);
        d.out_color_space = JCS_RGB;
        jpeg_start_decompress(&d);
        while (d.output_scanline < d.output_height) {
            JSAMPROW row = &pixels[d.output_scanline * kWidth * 3];
            jpeg_read_scanlines(&d, &row, 1);
        }
        jpeg_finish_decompress(&d);
        jpeg_destroy_decompress(&d);
        benchmark::DoNotOptimize(pixels.data());
    }
    Finish(state);
}

BENCHMARK(BM_ConvertImageToCFA)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertImageToRGB_OneStrip)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ConvertImageToRGB_54RowStrips)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegTurboDecode)->Unit(benchmark::kMillisecond);

// Keeps each benchmark's time per iteration for the ratio (the median when
// runs are repeated).
class RatioReporter : public benchmark::ConsoleReporter {
  public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            if (run.error_occurred) continue;
            const bool aggregate = run.run_type == Run::RT_Aggregate;
            if (aggregate && run.aggregate_name != "median") continue;
            const std::string name = run.run_name.str();
            if (aggregate || !medians_.count(name)) times[name] = run.GetAdjustedRealTime();
            if (aggregate) medians_.insert(name);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times;

  private:
    std::set<std::string> medians_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    std::printf("compressed picture %zu bytes, JPEG q90 %zu bytes\n", CompressedPicture().size(),
                JpegPicture().size());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double jpeg = reporter.times["BM_LibjpegTurboDecode"];
    if (jpeg > 0)
        for (const char* name : {"BM_ConvertImageToCFA", "BM_ConvertImageToRGB_OneStrip",
                                 "BM_ConvertImageToRGB_54RowStrips"})
            if (reporter.times.count(name))
                std::printf("ratio %s / libjpeg-turbo: %.2f\n", name, reporter.times[name] / jpeg);
    benchmark::Shutdown();
    return 0;
}
