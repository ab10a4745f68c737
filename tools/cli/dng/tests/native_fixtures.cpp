/*
 * Makes complete native files in memory by rendering one colour chart, encoding it with a
 * simulated camera pipeline and wrapping the coded data in the family's file layout. The Tarq
 * pipeline builds its own card file, whereas the Zolk file is put together here from a header, the
 * coded data and a thumbnail at the end. Each public fixture is built on first use and then
 * shared, so a test that wants to damage one works on a copy. A failure in any step throws, since
 * no test can go on without its file.
 */
#include "native_fixtures.h"

#include <cstring>
#include <stdexcept>
#include <string>

#include "camsim/scene.h"
#include "camsim/tarq_encoder_pipeline.h"
#include "camsim/zolk_encoder_pipeline.h"
#include "tarq_protocol_constants.h"

namespace velmora::dng::test {
namespace {

using camsim::RenderScene;
using camsim::Resample;
using camsim::RgbImage;
using camsim::Scene;

// Big-endian, highest byte first: 2000000000 is 0x77359400 and is stored as 77 35 94 00.
void Put32(uint8_t* at, uint32_t value) {
    for (int i = 0; i < 4; ++i) at[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// The image must be 96 x 64, as the copy is not bounded by the array's size.
std::array<uint8_t, kNativeThumbnailSize> Rgb(const RgbImage& image) {
    std::array<uint8_t, kNativeThumbnailSize> rgb;
    std::copy(image.rgb.begin(), image.rgb.end(), rgb.begin());
    return rgb;
}

// A file cut short holds only the first half of the picture's coded data,
// the file itself whole around it, as a camera that sent too little.
NativeFixture MakeTarq(bool cutShort) {
    const RgbImage scene = RenderScene(Scene::ColourChart, 768, 512);
    const RgbImage thumbnail = Resample(scene, 96, 64);
    camsim::TarqEncoderPipeline pipeline;
    std::string error;
    auto shot = pipeline.Shoot(scene, 1, &error);
    if (!shot) throw std::runtime_error(error);
    // The cut comes before the size is recorded below, so the info block agrees with the shortened
    // data.
    if (cutShort) shot->compressed.resize(shot->compressed.size() / 2);
    std::array<uint8_t, tarq::kPictureInfoReplySize> info{};
    info[3] = 1;  // picture 1
    info[4] = 1;  // quality
    Put32(&info[8], static_cast<uint32_t>(shot->compressed.size()));
    // That is 1000000000 seconds, about 31.7 years, which leads to 2025; the product still fits in
    // 32 unsigned bits.
    Put32(&info[12], 2 * 1000000000u);  // half-seconds since 1994
    std::memcpy(&info[37], "chart", 5);
    const std::array<uint8_t, tarq::kStatusReplySize> status{};
    auto card = pipeline.CardFile(info, *shot, thumbnail, status, &error);
    if (!card) throw std::runtime_error(error);
    return {std::move(card->bytes), Rgb(thumbnail)};
}

NativeFixture MakeZolk(bool cutShort) {
    const RgbImage scene = RenderScene(Scene::ColourChart, 768, 512);
    const RgbImage thumbnail = Resample(scene, 96, 64);
    camsim::ZolkEncoderPipeline pipeline;
    std::string error;
    auto shot = pipeline.Shoot(scene, &error);
    if (!shot) throw std::runtime_error(error);
    if (cutShort) shot->compressed.resize(shot->compressed.size() / 2);
    // Computed after the cut, so the recorded file size, the buffer and the thumbnail's place at
    // the end all follow the shortened data.
    const auto total = static_cast<uint32_t>(kZolkFixedSize + shot->compressed.size());
    KxPictInfo info{};
    info.number = 1;
    info.thumbnailWidth = 96;
    info.thumbnailHeight = 64;
    info.width = 756;
    info.height = 504;
    info.fileSize = total;
    // Second, minute, hour, day, month from 0 and years since 1900: 0 is January and 127 is 2027.
    info.taken = KxClock{56, 34, 12, 5, 0, 127, 0, 0, 0};
    double matrix[3][4];
    pipeline.ColourMatrix(matrix);
    const std::vector<uint8_t> table = pipeline.CompressionTable();
    std::vector<uint8_t> file(total, 0);
    if (NativeBuildZolkHeader(
            info, NativeZolkShot{100, 16, 28}, file, false,
            std::span<const double, kTarqMatrixElements>(&matrix[0][0], 12),
            std::span<const uint8_t, kNativeTableSize>(table.data(), kNativeTableSize)) != 0)
        throw std::runtime_error("Zolk header");
    std::copy(shot->compressed.begin(), shot->compressed.end(), file.begin() + kZolkDataOffset);
    // A Zolk file keeps its thumbnail in output order: blue-green-red.
    std::array<uint8_t, kNativeThumbnailSize> rgb = Rgb(thumbnail);
    uint8_t* stored = &file[total - kNativeThumbnailSize];
    // Red and blue change places, so a red pixel 255, 0, 0 is stored as 0, 0, 255. The returned
    // copy stays red first, as the tests compare it.
    for (size_t i = 0; i < rgb.size(); i += 3) {
        stored[i] = rgb[i + 2];
        stored[i + 1] = rgb[i + 1];
        stored[i + 2] = rgb[i];
    }
    return {std::move(file), rgb};
}

}  // namespace

// A local static is initialised once, even with several threads calling, and the reference stays
// valid until the process ends.
const NativeFixture& TarqChartFile() {
    static const NativeFixture fixture = MakeTarq(false);
    return fixture;
}

const NativeFixture& ZolkChartFile() {
    static const NativeFixture fixture = MakeZolk(false);
    return fixture;
}

const NativeFixture& TarqChartFileCutShort() {
    static const NativeFixture fixture = MakeTarq(true);
    return fixture;
}

const NativeFixture& ZolkChartFileCutShort() {
    static const NativeFixture fixture = MakeZolk(true);
    return fixture;
}

// Offset 0 lies in the file header, so it can mean absent. Offsets are followed without bounds
// checks, so the file must have a whole IFD0. With IFD0 at 8, the third entry's value field is at
// 8 + 2 + 24 + 8 = 42.
size_t Ifd0ValueField(const std::vector<uint8_t>& file, uint16_t tag) {
    auto get = [&](size_t at, int size) {
        uint32_t v = 0;
        for (int i = 0; i < size; ++i) v = v << 8 | file[at + static_cast<size_t>(i)];
        return v;
    };
    const size_t ifd0 = get(4, 4);
    const size_t count = get(ifd0, 2);
    for (size_t i = 0; i < count; ++i)
        if (get(ifd0 + 2 + 12 * i, 2) == tag) return ifd0 + 2 + 12 * i + 8;
    return 0;
}

}  // namespace velmora::dng::test
