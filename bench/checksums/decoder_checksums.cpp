// Prints a checksum of every decoder output for a fixed set of inputs: the
// simulator's scenes through both picture decoders in every layout the
// system uses, and the fuzz corpora with the inputs the replay driver makes
// from them. A decoder change that keeps results bit for bit leaves the
// printed list unchanged:
//   decoder_checksums SOURCE_DIR > before.txt ... diff before.txt after.txt
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "camsim/scene.h"
#include "fuzz_input.h"
#include "tarqip.h"
#include "velmora/tarq_encoders.h"
#include "velmora/test_scenes.h"
#include "velmora/wemb_decoder.h"
#include "velmora/wemb_encoder.h"

namespace {

using Bytes = std::vector<uint8_t>;

// FNV-1a, 64 bits.
class Checksum {
  public:
    // Each byte is XORed in before the multiplication, and the product wraps modulo 2^64. Calls
    // chain without a length or separator: adding "ab" and then "c" gives the same value as adding
    // "abc".
    void Add(const void* data, size_t size) {
        const auto* p = static_cast<const uint8_t*>(data);
        for (size_t i = 0; i < size; ++i) value_ = (value_ ^ p[i]) * 0x100000001b3ull;
    }
    // Takes the int's bytes in memory order, so lists are comparable only between machines of the
    // same byte order.
    void Add(int v) { Add(&v, sizeof v); }
    uint64_t value() const { return value_; }

  private:
    uint64_t value_ = 0xcbf29ce484222325ull;
};

// Print folds each printed sum into this in one step, in print order. Moving, adding or
// renumbering outputs therefore changes the "all" line even when no decoder result changed; a new
// label alone does not.
uint64_t total = 0xcbf29ce484222325ull;

void Print(const std::string& name, const Checksum& sum) {
    std::printf("%-56s %016llx\n", name.c_str(), static_cast<unsigned long long>(sum.value()));
    total = (total ^ sum.value()) * 0x100000001b3ull;
}

// Owns an IpContext prepared for one setup. A null matrix or a gamma of 0 leaves what IpInitIPM
// set up. The colour tables are calculated last, once matrix and gamma are in place.
struct Context {
    Context(const IpCompressionTable& table, const IpCameraColorMatrix* matrix, double gamma)
        : block(std::make_unique<IpContext>()) {
        IpInitIPM(block.get());
        IpSetCompressionTable(block.get(), &table);
        if (matrix) IpSetCameraColorMatrix(block.get(), matrix);
        if (gamma > 0) {
            IpDisplayCharacteristics display;
            // Reads the current characteristics first, so that only gamma changes and the other
            // fields go back as they were.
            IpGetDisplayCharacteristics(block.get(), &display);
            display.gamma = gamma;
            IpSetDisplayCharacteristics(block.get(), &display);
        }
        IpCalculateColorTables(block.get());
    }
    // Runs before the unique_ptr member is destroyed, so the block still exists when IpEndIPM gets
    // it.
    ~Context() { IpEndIPM(block.get()); }
    std::unique_ptr<IpContext> block;
};

// One picture in strips of `stripRows`, as the SDK fetches it.
void ConvertToRgb(IpContext* context, const Bytes& stream, size_t length, int cropWidth,
                  int cropHeight, uint32_t format, uint32_t orientation, int stripRows,
                  Checksum& sum) {
    // Orientations 1 and 3 swap the sides: a 756x504 crop comes out as 756 rows of 504 pixels. In
    // a three-byte format a row is then 1512 bytes and the whole picture 1143072.
    const bool turned = orientation == 1 || orientation == 3;
    const int rows = turned ? cropWidth : cropHeight, columns = turned ? cropHeight : cropWidth;
    const size_t rowBytes = static_cast<size_t>(columns) * (format == 0 ? 1 : 3);
    Bytes out(rowBytes * rows);
    const IpProgress quiet{nullptr, 0};
    for (int y = 0; y < rows; y += stripRows) {
        // The last strip may be shorter: 480 rows in strips of 54 are eight full strips and one of
        // 48.
        const int count = std::min(stripRows, rows - y);
        // The last two fields mark the first and the last strip; a picture fetched in one strip
        // has both set.
        IpImageLayout layout{768,
                             512,
                             static_cast<uint16_t>(cropWidth),
                             static_cast<uint16_t>(cropHeight),
                             format,
                             orientation,
                             0,
                             static_cast<uint16_t>(y),
                             static_cast<uint16_t>(count),
                             y == 0 ? 1u : 0u,
                             y + count >= rows ? 1u : 0u};
        // SIZE_MAX is not a length here but a mark that selects the call without a length
        // argument. The other call is told how many bytes of the stream it may use.
        const IpResult r = length == SIZE_MAX
                               ? IpConvertImageToRGB(context, stream.data(),
                                                     out.data() + rowBytes * y, &layout, &quiet)
                               : IpConvertImageToRGBEx(context, stream.data(), length,
                                                       out.data() + rowBytes * y, &layout, &quiet);
        // The loop goes on after an error, so the result codes of the later strips count as well.
        sum.Add(r);
    }
    // out starts as zeros, so rows that a failed strip leaves unwritten still add the same bytes
    // on every run.
    sum.Add(out.data(), out.size());
}

void TarqPictures() {
    using velmora::camsim::Scene;
    std::vector<std::pair<std::string, velmora::RgbPicture>> scenes;
    for (Scene scene : {Scene::ColourChart, Scene::Gradient, Scene::ZonePlate, Scene::Photo}) {
        const auto image = velmora::camsim::RenderScene(scene, 768, 512);
        scenes.push_back({velmora::camsim::SceneName(scene), {768, 512, image.rgb}});
    }
    scenes.push_back({"test-photo", velmora::test_scenes::PhotoLike(768, 512)});
    scenes.push_back({"test-chart", velmora::test_scenes::ColourChart(768, 512)});

    // A matrix whose sums leave the wide tone table's range.
    IpCameraColorMatrix strong = velmora::TarqCameraColorMatrix();
    for (auto& row : strong.m)
        for (double& v : row) v *= 3.0;
    strong.m[1][0] = -0.5;

    // Six scenes at three qualities make 18 streams. Each gives one mosaic line, eight for
    // orientation and format, and six variants: 15 lines a stream, 270 in all.
    for (const auto& [name, picture] : scenes)
        for (int quality = 0; quality < 3; ++quality) {
            const IpCompressionTable table = velmora::TarqCameraCompressionTable(quality);
            const IpCameraColorMatrix camera = velmora::TarqCameraColorMatrix();
            // Encoded once, so that all the decodes below read the same bytes.
            const Bytes stream = velmora::TarqEncodePicture(picture, table, camera, quality).bytes;
            const std::string base = "tarq " + name + " q" + std::to_string(quality) + " ";
            {
                // Every printed line gets a context of its own, so no state carries over from one
                // line to the next.
                Context context(table, &camera, 0);
                Checksum sum;
                Bytes mosaic(768 * 512);
                IpImageLayout layout{768, 512, 768, 512, IP_FORMAT_MOSAIC, 0, 0, 0, 512, 1, 1};
                IpProgress none{};
                sum.Add(IpConvertImageToCFAEx(context.block.get(), stream.data(), stream.size(),
                                              mosaic.data(), &layout, &none));
                sum.Add(mosaic.data(), mosaic.size());
                sum.Add(IpConvertImageToCFA(context.block.get(), stream.data(), mosaic.data(),
                                            &layout, &none));
                sum.Add(mosaic.data(), mosaic.size());
                // Decodes with only half the stream. mosaic is not cleared between the three
                // calls, so bytes this one leaves alone come from the decode before it; the order
                // of the calls is part of the result.
                sum.Add(IpConvertImageToCFAEx(context.block.get(), stream.data(), stream.size() / 2,
                                              mosaic.data(), &layout, &none));
                sum.Add(mosaic.data(), mosaic.size());
                Print(base + "mosaic", sum);
            }
            // Upright pictures have 504 rows, nine strips of 56. Turned ones have 756 rows,
            // thirteen full strips and one of 28.
            for (uint32_t orientation = 0; orientation < 4; ++orientation)
                for (uint32_t format = 0; format < 2; ++format) {
                    Context context(table, &camera, 0);
                    Checksum sum;
                    ConvertToRgb(context.block.get(), stream, stream.size(), 756, 504, format,
                                 orientation, 56, sum);
                    Print(base + "756x504 o" + std::to_string(orientation) + " f" +
                              std::to_string(format),
                          sum);
                }
            // One setup for the upright three-byte output. The fields matrix and gamma go to
            // Context as they are, and length goes to ConvertToRgb, where SIZE_MAX has its special
            // meaning.
            struct Variant {
                const char* label;
                const IpCameraColorMatrix* matrix;
                double gamma;
                int width, height, strip;
                size_t length;
            } variants[] = {
                {"full one strip", &camera, 0, 768, 512, 512, stream.size()},
                {"full two-row strips", &camera, 0, 768, 512, 2, stream.size()},
                {"classic 640x480", &camera, 0, 640, 480, 54, SIZE_MAX},
                {"truncated", &camera, 0, 756, 504, 56, stream.size() / 3},
                {"default matrix gamma 1.8", nullptr, 1.8, 756, 504, 56, stream.size()},
                {"strong matrix", &strong, 0, 756, 504, 56, stream.size()},
            };
            for (const Variant& v : variants) {
                Context context(table, v.matrix, v.gamma);
                Checksum sum;
                ConvertToRgb(context.block.get(), stream, v.length, v.width, v.height, 1, 0,
                             v.strip, sum);
                Print(base + v.label, sum);
            }
        }
}

Bytes ReadFile(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The corpus and the inputs the replay driver makes from it.
std::vector<Bytes> FuzzInputs(const std::filesystem::path& corpus, int generated) {
    std::vector<std::filesystem::path> files;
    std::error_code ec;
    // With ec a missing directory gives an empty range instead of an exception. All inputs are
    // then random, and the count in the printed label drops to the generated ones.
    for (const auto& entry : std::filesystem::directory_iterator(corpus, ec))
        if (entry.is_regular_file()) files.push_back(entry.path());
    // The directory is listed in no fixed order. Sorting makes the seeds' positions, and with them
    // the picks below and the chained checksum, the same on each run.
    std::sort(files.begin(), files.end());
    std::vector<Bytes> seeds;
    seeds.reserve(files.size());
    for (const auto& file : files) seeds.push_back(ReadFile(file));
    // The unchanged seeds come first: 12 files and 3000 generated inputs give 3012.
    std::vector<Bytes> inputs = seeds;
    // The standard fixes mt19937's sequence for a given seed, so the inputs repeat exactly.
    // Adding, dropping or moving one rng() call changes the inputs after it.
    std::mt19937 rng(12345);
    for (int i = 0; i < generated; ++i) {
        Bytes input;
        // Even rounds alter a seed, odd ones make random bytes; without seeds all are random.
        if (!seeds.empty() && i % 2 == 0) {
            input = seeds[rng() % seeds.size()];
            const size_t flips = 1 + rng() % 8;
            // Overwrites one to eight bytes, possibly the same one twice. Since C++17 the right
            // side of the assignment is evaluated first, so the new value is drawn before the
            // position.
            for (size_t f = 0; f < flips && !input.empty(); ++f)
                input[rng() % input.size()] = static_cast<uint8_t>(rng());
            // About a quarter of the altered seeds are cut. The remainder is at most size - 1, so
            // a cut input is always shorter and may be empty; the size test also keeps the modulus
            // from being 0.
            if (rng() % 4 == 0 && !input.empty()) input.resize(rng() % input.size());
        } else {
            input.resize(rng() % 4096);
            for (auto& b : input) b = static_cast<uint8_t>(rng());
        }
        inputs.push_back(std::move(input));
    }
    return inputs;
}

// As the colour fuzz target, with the output kept.
void ColourFuzzInput(const Bytes& data, Checksum& sum) {
    // The context, the layout, the strip count and the stream draw on this one input in turn. The
    // order decides which bytes each of them gets, so it has to follow the fuzz target for a
    // corpus file to mean the same thing.
    FuzzInput in(data.data(), data.size());
    FuzzContext context(in);
    IpImageLayout layout = TakeLayout(in, 800);
    // Gives 1 to 4 strips; a taken value of 7 gives 4.
    const int strips = 1 + static_cast<int>(in.Take(1) % 4);
    size_t length;
    auto stream = in.Rest(length);
    // Room for 800 rows of 800 three-byte pixels, the same 800 that TakeLayout gets; the two
    // belong together.
    Bytes out(static_cast<size_t>(800) * 800 * 3);
    IpProgress progress{};
    for (int i = 0; i < strips; ++i) {
        const IpResult r = IpConvertImageToRGBEx(context.block.get(), stream.get(), length,
                                                 out.data(), &layout, &progress);
        sum.Add(r);
        // A failed strip adds its result code but no pixels, and it ends the picture.
        if (r != IP_OK) break;
        // Each strip is written to the start of out, so it must be added before the next one
        // replaces it. Only the strip's own bytes count, not the rest of the buffer.
        sum.Add(out.data(), static_cast<size_t>(layout.rowStride) * layout.rowCount);
        // Moves on to the rows below: first row 0 with 16 rows continues at row 16, no longer
        // marked as the first strip.
        layout.firstRow = static_cast<uint16_t>(layout.firstRow + layout.rowCount);
        layout.firstStrip = 0;
    }
}

// As the mosaic fuzz target, with the output kept.
void MosaicFuzzInput(const Bytes& data, Checksum& sum) {
    FuzzInput in(data.data(), data.size());
    FuzzContext context(in);
    IpImageLayout layout{768, 512, 768, 512, IP_FORMAT_MOSAIC, 0, 0, 0, 512, 1, 1};
    // A multiple of 8 keeps the full-picture layout above, so 16 keeps it and 17 draws one from
    // the input.
    if (in.Take(1) % 8 != 0) layout = TakeLayout(in, 1024);
    size_t length;
    auto stream = in.Rest(length);
    Bytes mosaic(768 * 512);
    IpProgress progress{};
    const IpResult r = IpConvertImageToCFAEx(context.block.get(), stream.get(), length,
                                             mosaic.data(), &layout, &progress);
    sum.Add(r);
    // On success the whole buffer counts, with zeros where the layout asked for less than the full
    // mosaic.
    if (r == IP_OK) sum.Add(mosaic.data(), mosaic.size());
}

void WembFuzzInput(const Bytes& data, Checksum& sum) {
    Bytes picture(velmora::kWembPictureBytes), thumbnail(velmora::kWembThumbnailBytes);
    const auto r = velmora::WembDecodePicture(data, picture);
    sum.Add(static_cast<int>(r));
    // The pixels count only after a successful decode; a failed one is recorded by its code alone.
    if (r == velmora::WembResult::kOk) sum.Add(picture.data(), picture.size());
    sum.Add(static_cast<int>(velmora::WembDecodeThumbnail(data, thumbnail)));
    // Unlike the picture, the thumbnail buffer counts whatever the result was, so what a failed
    // decode wrote before it stopped is part of the checksum.
    sum.Add(thumbnail.data(), thumbnail.size());
}

void FuzzCorpora(const std::filesystem::path& source) {
    // Ties a corpus directory to the function that feeds one input to its decoder. The order of
    // the entries is the print order and so enters the total.
    struct Target {
        const char* corpus;
        void (*run)(const Bytes&, Checksum&);
        int generated;
    } targets[] = {{"tarqip_colour", ColourFuzzInput, 3000},
                   {"tarqip_cfa", MosaicFuzzInput, 3000},
                   {"wemb_picture", WembFuzzInput, 3000}};
    for (const Target& target : targets) {
        const auto inputs =
            FuzzInputs(source / "fuzz" / "corpus" / target.corpus, target.generated);
        Checksum all;
        for (size_t i = 0; i < inputs.size(); ++i) {
            // Each input gets a fresh sum, and all chains the 64-bit results in input order. That
            // keeps the list to one line a corpus, though a change in a single input still shows.
            Checksum one;
            target.run(inputs[i], one);
            const uint64_t v = one.value();
            all.Add(&v, sizeof v);
        }
        Print(std::string("fuzz ") + target.corpus + " (" + std::to_string(inputs.size()) +
                  " inputs)",
              all);
    }
}

void WembPictures() {
    using velmora::camsim::Scene;
    for (Scene scene : {Scene::ColourChart, Scene::Gradient, Scene::ZonePlate, Scene::Photo}) {
        const auto image = velmora::camsim::RenderScene(scene, 320, 240);
        // 960 is the row length in bytes, 320 pixels of three. view only points into image, which
        // has to stay alive while the encoders read it.
        const velmora::WembRgbImage view{320, 240, 960, image.rgb.data()};
        for (int quality : {95, 75, 50, 20}) {
            std::string error;
            const Bytes data = velmora::WembEncodePicture(view, quality, &error);
            Checksum sum;
            Bytes picture(velmora::kWembPictureBytes);
            sum.Add(static_cast<int>(velmora::WembDecodePicture(data, picture)));
            sum.Add(picture.data(), picture.size());
            Bytes thumbnail(velmora::kWembThumbnailBytes);
            // The thumbnail is encoded from view without the quality, so a scene's four lines all
            // cover the same thumbnail input.
            sum.Add(static_cast<int>(
                velmora::WembDecodeThumbnail(velmora::WembEncodeThumbnail(view), thumbnail)));
            sum.Add(thumbnail.data(), thumbnail.size());
            Print(std::string("wemb ") + velmora::camsim::SceneName(scene) + " q" +
                      std::to_string(quality),
                  sum);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: decoder_checksums SOURCE_DIR\n");
        return 2;
    }
    // These calls run in a fixed order because total is chained through them.
    TarqPictures();
    WembPictures();
    FuzzCorpora(argv[1]);
    // Printed directly, since Print would fold the total into itself.
    std::printf("%-56s %016llx\n", "all", static_cast<unsigned long long>(total));
    return 0;
}
