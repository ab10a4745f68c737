// DNG files of simulator pictures, from velmora-cli as a user runs it: they
// validate, carry the library's mosaic, and render to the camera's colours.
#include <gtest/gtest.h>
#include <tiffio.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>

#include "cli_process.h"
#include "dng_render.h"
#include "native_file.h"
#include "tarqip.h"

namespace {

using velmora::dng::test::DeltaE2000;
using velmora::dng::test::MeanAround;
using velmora::dng::test::ReadBmp;
using velmora::dng::test::RenderChoices;
using velmora::dng::test::RenderDng;
using velmora::dng::test::RgbPicture;
using velmora::dng::test::SrgbToLab;

// The library's mosaic of a native file, decoded here directly.
std::vector<uint8_t> LibraryMosaic(const std::vector<uint8_t>& file) {
    // Calls the library with literal sizes instead of going through ReadRawPicture, so a wrong
    // constant or layout there shows up as a difference.
    auto context = std::make_unique<IpContext>();
    EXPECT_EQ(IpInitIPM(context.get()), IP_OK);
    std::array<uint8_t, kNativeTableSize> table{};
    NativeCfaPlace place{};
    EXPECT_EQ(NativeCompressionTable(file, table), 0);
    EXPECT_EQ(NativeCfaData(file, &place), 0);
    IpCompressionTable codes;
    std::memcpy(&codes, table.data(), sizeof codes);
    EXPECT_EQ(IpSetCompressionTable(context.get(), &codes), IP_OK);
    std::vector<uint8_t> mosaic(768 * 512);
    IpImageLayout layout{768, 512, 768, 512, IP_FORMAT_MOSAIC, 0, 0, 0, 512, 1, 1};
    IpProgress progress{nullptr, 0};
    EXPECT_EQ(IpConvertImageToCFAEx(context.get(), file.data() + place.offset, place.length,
                                    mosaic.data(), &layout, &progress),
              IP_OK);
    IpEndIPM(context.get());
    return mosaic;
}

// Follows the first SubIFD, because IFD0 holds the thumbnail, and reads 512 rows of 768 one-byte
// samples. A file that does not open gives an empty vector, which then differs from the library's
// mosaic.
std::vector<uint8_t> MosaicThroughLibtiff(const fs::path& dng) {
    std::unique_ptr<TIFF, decltype(&TIFFClose)> tiff(TIFFOpen(dng.c_str(), "r"), TIFFClose);
    EXPECT_TRUE(tiff);
    if (!tiff) return {};
    uint16_t count = 0;
    uint64_t* offsets = nullptr;
    EXPECT_EQ(TIFFGetField(tiff.get(), TIFFTAG_SUBIFD, &count, &offsets), 1);
    // The offsets belong to the directory libtiff has loaded, which this call replaces, so they
    // must not be used afterwards.
    EXPECT_EQ(TIFFSetSubDirectory(tiff.get(), offsets[0]), 1);
    // TIFFReadScanline works on strips only.
    EXPECT_FALSE(TIFFIsTiled(tiff.get()));
    std::vector<uint8_t> mosaic(768 * 512);
    for (uint32_t row = 0; row < 512; ++row)
        EXPECT_EQ(TIFFReadScanline(tiff.get(), &mosaic[row * 768], row), 1);
    return mosaic;
}

// Colour differences (dE2000) over the patches. whiteLab is the white patch of the DNG rendering,
// not of the camera's picture.
struct ChartMatch {
    double mean = 0, worst = 0;
    std::array<double, 3> whiteLab{};
};

// Over the centres of the chart's 24 patches (six columns, four rows of
// 128 sensor pixels, a 12-pixel frame on the left and top of each; the
// visible area starts at sensor pixel 6, 4).
ChartMatch CompareChart(const RgbPicture& rendered, const RgbPicture& camera) {
    ChartMatch match;
    for (uint32_t row = 0; row < 4; ++row)
        for (uint32_t column = 0; column < 6; ++column) {
            // A patch without its frame is 116 pixels wide, so its centre is 12 + 58 = 70 pixels
            // in. Less the visible area's origin, the first centre is 64, 66 and the last 704,
            // 450; a window of 16 pixels around either stays inside 756 x 504.
            const uint32_t x = 128 * column + 70 - 6, y = 128 * row + 70 - 4;
            const auto ours = SrgbToLab(MeanAround(rendered, x, y, 16));
            const double e = DeltaE2000(ours, SrgbToLab(MeanAround(camera, x, y, 16)));
            match.mean += e / 24;
            match.worst = std::max(match.worst, e);
            if (row == 3 && column == 0) match.whiteLab = ours;  // the white patch
        }
    return match;
}

// The parameter names both the simulator to start and the camera given to velmora-cli with -c.
class DngFromSimulator : public CliEndToEnd, public ::testing::WithParamInterface<const char*> {};

// One download gives the native file, the BMP and the DNG of the same picture, so each later
// comparison is between two ways of treating the same samples.
TEST_P(DngFromSimulator, ValidatesCarriesTheMosaicAndRendersToTheCamerasColours) {
    const std::string camera = GetParam();
    auto sim = Start(camera, {"--count", "1", "--scene", "chart"});
    std::string out;
    ASSERT_EQ(Cli(" -c " + camera + " -p " + sim.Device() + " -q get 1 -f qpx,bmp,dng -o " +
                      dir_.string(),
                  &out),
              0)
        << out;
    const fs::path dng = dir_ / "vlm0001.dng";

    // exiftool finds nothing to warn about.
    const std::string validation = Shell("exiftool -validate -warning -a " + dng.string());
    // The run of blanks is exiftool's column padding and part of the text searched for.
    EXPECT_NE(validation.find("Validate                        : OK"), std::string::npos)
        << validation;
    EXPECT_EQ(validation.find("Warning"), std::string::npos) << validation;

    // The raw image is the library's mosaic, byte for byte.
    EXPECT_EQ(MosaicThroughLibtiff(dng), LibraryMosaic(ReadFile(dir_ / "vlm0001.qpx")));

    // convert makes the same file from the native file.
    ASSERT_EQ(Cli("-q convert -f dng -n again -o " + dir_.string() + " " +
                      (dir_ / "vlm0001.qpx").string(),
                  &out),
              0)
        << out;
    EXPECT_EQ(ReadFile(dir_ / "again.dng"), ReadFile(dng));

    std::string error;
    auto rendered = RenderDng(dng.string(), &error);
    ASSERT_TRUE(rendered) << error;
    // This rendering leaves BaselineExposure out. It feeds only the printed figures, to show what
    // the tag contributes; no limit applies to it.
    auto plain = RenderDng(dng.string(), &error, RenderChoices{false});
    auto bmp = ReadBmp((dir_ / "vlm0001.bmp").string());
    ASSERT_TRUE(bmp);
    // CompareChart reads both pictures at the same coordinates, so they must agree in size first.
    ASSERT_EQ(rendered->width, bmp->width);
    ASSERT_EQ(rendered->height, bmp->height);
    const ChartMatch match = CompareChart(*rendered, *bmp);
    const ChartMatch withoutExposure = CompareChart(*plain, *bmp);
    std::printf(
        "%s chart, DNG rendering against velmora's BMP: mean dE2000 %.2f, worst %.2f "
        "(without BaselineExposure: mean %.2f, worst %.2f); white patch L* %.1f "
        "a* %.2f b* %.2f\n",
        camera.c_str(), match.mean, match.worst, withoutExposure.mean, withoutExposure.worst,
        match.whiteLab[0], match.whiteLab[1], match.whiteLab[2]);
    // The limit is on the mean; the worst patch is only printed. The two checks after it keep the
    // white patch neutral, since a* and b* are 0 for a pure grey.
    EXPECT_LE(match.mean, 3.0);
    EXPECT_LE(std::fabs(match.whiteLab[1]), 2.0);
    EXPECT_LE(std::fabs(match.whiteLab[2]), 2.0);
}

INSTANTIATE_TEST_SUITE_P(Cameras, DngFromSimulator, ::testing::Values("tarq", "zolk"));

}  // namespace
