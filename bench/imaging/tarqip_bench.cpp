// Decoding a picture of the camera simulator (its colour chart and photo
// scenes, 768 x 512 sensor data) as the SDK does: the raw mosaic, and the
// colour conversion of the 756 x 504 crop in 54-row strips (as the SDK
// cuts it: a tenth of the height plus the rest, even), against
// libjpeg-turbo decoding a baseline JPEG of the same 756 x 504 pixels at
// quality 90. Prints the ratio ours / libjpeg-turbo per scene.
//
// --compare=NAME:PATH also runs both conversions through another build of
// libtarqip.so (`make bench` passes the default preset's), interleaved with
// this build's runs, and prints both ratios side by side.
#include <benchmark/benchmark.h>
#include <dlfcn.h>
#include <jpeglib.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "camsim/scene.h"
#include "ratio_reporter.h"
#include "tarqip.h"
#include "velmora/tarq_encoders.h"

#ifndef VELMORA_BUILD_TYPE
// Stands in when the build does not define its type. The text names this build in the benchmark
// names and in the ratio lines.
#define VELMORA_BUILD_TYPE "unknown"
#endif

namespace {

constexpr int kFullWidth = 768, kFullHeight = 512;
// 504 / 10 + 504 % 10 = 50 + 4 = 54, and clearing the lowest bit keeps the count even. The crop is
// then nine strips of 54 rows and a last one of 18.
constexpr int kWidth = 756, kHeight = 504, kStripRows = (kHeight / 10 + kHeight % 10) & ~1;

using velmora::camsim::Scene;

struct Picture {
    std::vector<uint8_t> stream;  // as the simulated camera sends it
    std::vector<uint8_t> jpeg;    // the decoded crop's pixels at quality 90
};

// Encodes tightly packed rows, top row first, to a JPEG in memory; `rgb` must hold width * height
// * 3 bytes.
std::vector<uint8_t> Jpeg(const std::vector<uint8_t>& rgb, int width, int height) {
    jpeg_compress_struct c;
    jpeg_error_mgr error;
    // The error manager has to be in place before jpeg_create_compress, which may already report
    // through it. The standard one ends the process on a fatal error, so the calls below have no
    // results to check.
    c.err = jpeg_std_error(&error);
    jpeg_create_compress(&c);
    // Starting from a null buffer, libjpeg allocates its own and replaces it when it grows. The
    // pointer and size are final after jpeg_finish_compress, and the buffer is then the caller's
    // to free, as jpeg_destroy_compress leaves it alone.
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &buffer, &size);
    c.image_width = width;
    c.image_height = height;
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    // Picks its defaults from in_color_space, so the colour space must be set first. The quality
    // comes after it because the defaults would overwrite it.
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        // libjpeg's row type is not const, although the compressor just reads the row.
        JSAMPROW row = const_cast<JSAMPROW>(&rgb[c.next_scanline * width * 3]);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    std::vector<uint8_t> out(buffer, buffer + size);
    jpeg_destroy_compress(&c);
    std::free(buffer);
    return out;
}

// The exports a conversion needs, of this build or of another one.
struct Library {
    std::string name;
    // The defaults are the functions linked into this program, so a Library that is left as
    // constructed stands for this build.
    decltype(&IpInitIPM) init = IpInitIPM;
    decltype(&IpEndIPM) end = IpEndIPM;
    decltype(&IpSetCompressionTable) setCompressionTable = IpSetCompressionTable;
    decltype(&IpSetCameraColorMatrix) setCameraColorMatrix = IpSetCameraColorMatrix;
    decltype(&IpCalculateColorTables) calculateColorTables = IpCalculateColorTables;
    decltype(&IpConvertImageToRGBEx) convertToRGB = IpConvertImageToRGBEx;
    decltype(&IpConvertImageToCFAEx) convertToCFA = IpConvertImageToCFAEx;
};

// The type of the member that is passed in gives the type of the cast, so a symbol and its member
// must belong together. A missing symbol sets the member to null and returns false.
template <typename Function>
bool Resolve(void* handle, const char* symbol, Function& function) {
    function = reinterpret_cast<Function>(dlsym(handle, symbol));
    return function != nullptr;
}

// Another libtarqip.so beside the one linked in; its own calls bind to itself.
bool LoadLibrary(const std::string& name, const std::string& path, Library& library) {
    // RTLD_DEEPBIND makes the loaded library look among its own symbols first. Without it, its
    // inner calls could reach the functions of the same name in this program, and the comparison
    // would time a mixture of two builds. The handle stays open because the function pointers are
    // used until the end.
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | RTLD_DEEPBIND);
    if (!handle) {
        std::fprintf(stderr, "bench_imaging: %s\n", dlerror());
        return false;
    }
    library.name = name;
    // Stops at the first symbol that is missing. The library is then only partly filled in and
    // must not be used.
    return Resolve(handle, "IpInitIPM", library.init) && Resolve(handle, "IpEndIPM", library.end) &&
           Resolve(handle, "IpSetCompressionTable", library.setCompressionTable) &&
           Resolve(handle, "IpSetCameraColorMatrix", library.setCameraColorMatrix) &&
           Resolve(handle, "IpCalculateColorTables", library.calculateColorTables) &&
           Resolve(handle, "IpConvertImageToRGBEx", library.convertToRGB) &&
           Resolve(handle, "IpConvertImageToCFAEx", library.convertToCFA);
}

struct Context {
    explicit Context(const Library& library = Library{})
        : library_(library), block(std::make_unique<IpContext>()) {
        // The block is set up through the library's own pointers, so each compared build prepares
        // the tables that it will convert with.
        library_.init(block.get());
        const IpCompressionTable table = velmora::TarqCameraCompressionTable(0);
        const IpCameraColorMatrix matrix = velmora::TarqCameraColorMatrix();
        library_.setCompressionTable(block.get(), &table);
        library_.setCameraColorMatrix(block.get(), &matrix);
        // Comes last, when the compression table and the colour matrix have both been set.
        library_.calculateColorTables(block.get());
    }
    ~Context() { library_.end(block.get()); }
    const Library& library_;
    std::unique_ptr<IpContext> block;
};

// The crop in strips, blue-green-red rows; false on a failed strip.
bool ConvertToRGB(const Context& context, const std::vector<uint8_t>& stream, uint8_t* pixels) {
    // An empty progress structure, so no progress is reported and none of that work is timed.
    const IpProgress quiet{};
    for (int y = 0; y < kHeight; y += kStripRows) {
        // The last strip takes what is left: at y = 486 that is 18 rows and not 54.
        const int rows = std::min(kStripRows, kHeight - y);
        IpImageLayout layout{kFullWidth,
                             kFullHeight,
                             kWidth,
                             kHeight,
                             IP_FORMAT_BGR,
                             0,
                             0,
                             static_cast<uint16_t>(y),
                             static_cast<uint16_t>(rows),
                             y == 0 ? 1u : 0u,
                             y + rows >= kHeight ? 1u : 0u};
        // Each call gets the whole stream, and the layout says which rows to produce. A strip is
        // written at its own offset, so the second one starts at 54 * 756 * 3 = 122472 bytes.
        if (context.library_.convertToRGB(context.block.get(), stream.data(), stream.size(),
                                          pixels + static_cast<size_t>(y) * kWidth * 3, &layout,
                                          &quiet) != IP_OK)
            return false;
    }
    return true;
}

// Renders and encodes a scene on its first use and keeps the result. Adding to a std::map does not
// move its other elements, so the returned reference stays good while further scenes are added.
const Picture& PictureOf(Scene scene) {
    static std::map<Scene, Picture> pictures;
    auto found = pictures.find(scene);
    if (found != pictures.end()) return found->second;
    const auto image = velmora::camsim::RenderScene(scene, kFullWidth, kFullHeight);
    Picture p;
    p.stream = velmora::TarqEncodePicture({kFullWidth, kFullHeight, image.rgb},
                                          velmora::TarqCameraCompressionTable(0),
                                          velmora::TarqCameraColorMatrix(), 0)
                   .bytes;
    // The JPEG holds the pixels we decode, in red-green-blue order and the
    // rows top first; the rows come out bottom first, so reverse them too.
    Context context;
    std::vector<uint8_t> bgr(static_cast<size_t>(kWidth) * kHeight * 3);
    ConvertToRGB(context, p.stream, bgr.data());
    std::vector<uint8_t> rgb(bgr.size());
    // Row 0 of the result is read from row 503, and within a pixel 2 - k swaps blue and red while
    // green stays in the middle.
    for (int y = 0; y < kHeight; ++y)
        for (int x = 0; x < kWidth; ++x)
            for (int k = 0; k < 3; ++k)
                rgb[(static_cast<size_t>(y) * kWidth + x) * 3 + k] =
                    bgr[(static_cast<size_t>(kHeight - 1 - y) * kWidth + x) * 3 + 2 - k];
    p.jpeg = Jpeg(rgb, kWidth, kHeight);
    return pictures.emplace(scene, std::move(p)).first->second;
}

void Finish(benchmark::State& state, double megapixels) {
    // The total over the iterations, which kIsRate divides by the time taken. It has to be set
    // after the loop, when the number of iterations is known.
    state.counters["MP/s"] =
        benchmark::Counter(megapixels * state.iterations(), benchmark::Counter::kIsRate);
}

void BM_ConvertImageToCFA(benchmark::State& state, Scene scene, const Library* library) {
    Context context(*library);
    const auto& stream = PictureOf(scene).stream;
    // One byte for each sensor position, 393216 in all.
    std::vector<uint8_t> mosaic(kFullWidth * kFullHeight);
    // The mosaic is converted in a single call: rows 0 to 511 are both the first and the last
    // strip, so both flags are 1.
    IpImageLayout layout{kFullWidth,       kFullHeight, kFullWidth, kFullHeight,
                         IP_FORMAT_MOSAIC, 0,           0,          0,
                         kFullHeight,      1,           1};
    IpProgress progress{};
    // Time is taken inside this loop alone; the context, the stream and the output buffer are
    // ready before it starts.
    for (auto _ : state) {
        if (library->convertToCFA(context.block.get(), stream.data(), stream.size(), mosaic.data(),
                                  &layout, &progress) != IP_OK)
            state.SkipWithError("conversion failed");
        benchmark::DoNotOptimize(mosaic.data());
    }
    // Counts the full 768 x 512, about 0.393 megapixels, against 0.381 for the crop. The ratios
    // printed by main divide times and do not even out this difference.
    Finish(state, kFullWidth * kFullHeight / 1e6);
}

void BM_ConvertImageToRGB(benchmark::State& state, Scene scene, const Library* library) {
    Context context(*library);
    const auto& stream = PictureOf(scene).stream;
    // Allocated once and reused, so the cost of allocating the output is not in the time.
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 3);
    for (auto _ : state) {
        if (!ConvertToRGB(context, stream, pixels.data())) state.SkipWithError("conversion failed");
        benchmark::DoNotOptimize(pixels.data());
    }
    Finish(state, kWidth * kHeight / 1e6);
}

void BM_LibjpegTurboDecode(benchmark::State& state, Scene scene) {
    const auto& jpeg = PictureOf(scene).jpeg;
    std::vector<uint8_t> pixels(static_cast<size_t>(kWidth) * kHeight * 3);
    for (auto _ : state) {
        // The decompressor is created and destroyed in each iteration, so its set-up counts
        // towards libjpeg-turbo's time.
        jpeg_decompress_struct d;
        jpeg_error_mgr error;
        d.err = jpeg_std_error(&error);
        jpeg_create_decompress(&d);
        jpeg_mem_src(&d, jpeg.data(), jpeg.size());
        jpeg_read_header(&d, TRUE);
        // jpeg_read_header chooses an output colour space itself, so this must come after it, and
        // before jpeg_start_decompress, which puts the choice to use.
        d.out_color_space = JCS_RGB;
        jpeg_start_decompress(&d);
        while (d.output_scanline < d.output_height) {
            // output_scanline moves on with each row that is read, so it gives the place of the
            // next one.
            JSAMPROW row = &pixels[d.output_scanline * kWidth * 3];
            jpeg_read_scanlines(&d, &row, 1);
        }
        jpeg_finish_decompress(&d);
        jpeg_destroy_decompress(&d);
        benchmark::DoNotOptimize(pixels.data());
    }
    Finish(state, kWidth * kHeight / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
    // The registered benchmarks keep pointers to the libraries, so these must live until the run
    // is over.
    static Library own;
    own.name = VELMORA_BUILD_TYPE;
    static Library other;
    std::vector<const Library*> libraries = {&own};
    // Takes the arguments that are left for the benchmark library, the program name among them, as
    // --compare is not an option it knows.
    std::vector<char*> rest;
    for (int i = 0; i < argc; ++i) {
        const char* option = "--compare=";
        if (std::strncmp(argv[i], option, std::strlen(option)) != 0) {
            rest.push_back(argv[i]);
            continue;
        }
        const std::string value = argv[i] + std::strlen(option);
        // The first colon ends the name, so a path may contain colons but a name may not.
        const size_t colon = value.find(':');
        if (colon == std::string::npos ||
            !LoadLibrary(value.substr(0, colon), value.substr(colon + 1), other)) {
            std::fprintf(stderr, "bench_imaging: --compare=NAME:PATH to a libtarqip.so\n");
            return 2;
        }
        libraries.push_back(&other);
    }
    int count = static_cast<int>(rest.size());
    const Scene scenes[] = {Scene::ColourChart, Scene::Photo};
    // For each conversion the libraries are registered one after the other, which puts their runs
    // side by side. The names are also the keys for looking up the times below, so both places
    // must build them alike.
    for (Scene scene : scenes) {
        const std::string name = velmora::camsim::SceneName(scene);
        for (const Library* library : libraries)
            benchmark::RegisterBenchmark(
                ("ConvertImageToCFA/" + name + "/" + library->name).c_str(), BM_ConvertImageToCFA,
                scene, library)
                ->Unit(benchmark::kMillisecond);
        for (const Library* library : libraries)
            benchmark::RegisterBenchmark(
                ("ConvertImageToRGB/" + name + "/" + library->name).c_str(), BM_ConvertImageToRGB,
                scene, library)
                ->Unit(benchmark::kMillisecond);
        benchmark::RegisterBenchmark(("LibjpegTurboDecode/" + name).c_str(), BM_LibjpegTurboDecode,
                                     scene)
            ->Unit(benchmark::kMillisecond);
    }
    benchmark::Initialize(&count, rest.data());
    // This also prepares the pictures of both scenes before the first benchmark runs.
    for (Scene scene : scenes)
        std::printf("%s: compressed picture %zu bytes, JPEG q90 %zu bytes\n",
                    velmora::camsim::SceneName(scene), PictureOf(scene).stream.size(),
                    PictureOf(scene).jpeg.size());
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (Scene scene : scenes) {
        const std::string name = velmora::camsim::SceneName(scene);
        const double jpeg = reporter.times["LibjpegTurboDecode/" + name];
        // A lookup of a missing key gives 0. That happens when a filter left out the JPEG
        // benchmark, and without its time there is nothing to divide by.
        if (jpeg <= 0) continue;
        auto ratio = [&](const std::string& key) {
            // A conversion that did not run gives 0, which the loop below takes as a sign to leave
            // it out. Otherwise 1.00 means as fast as libjpeg-turbo, and 12 ms against 8 ms gives
            // 1.50, or half as long again.
            return reporter.times.count(key) ? reporter.times[key] / jpeg : 0.0;
        };
        for (const char* conversion : {"ConvertImageToCFA", "ConvertImageToRGB"}) {
            std::string line;
            for (const Library* library : libraries)
                if (const double r =
                        ratio(std::string(conversion) + "/" + name + "/" + library->name);
                    r > 0) {
                    // snprintf cuts the text at 95 characters, so a very long library name would
                    // push its ratio out of the line.
                    char part[96];
                    std::snprintf(part, sizeof part, "%s%s %.2f", line.empty() ? "" : ", ",
                                  library->name.c_str(), r);
                    line += part;
                }
            // Stays empty when none of the libraries has a time for this conversion, and then no
            // line is printed.
            if (!line.empty())
                std::printf("ratio %s/%s / libjpeg-turbo: %s\n", conversion, name.c_str(),
                            line.c_str());
        }
    }
    benchmark::Shutdown();
    return 0;
}
