// The DNG writer on native files of both families made here: what it reads
// from them, what libtiff reads back, how the colour is derived, and what a
// damaged file gets.
#include "dng_writer.h"

#include <gtest/gtest.h>
#include <tiffio.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>

#include "dng_render.h"
#include "native_fixtures.h"
#include "native_tags.h"
#include "tarqip/fixed_tables.h"

namespace {

namespace fs = std::filesystem;
using namespace velmora::dng;
using velmora::dng::test::Ifd0ValueField;
using velmora::dng::test::NativeFixture;
using velmora::dng::test::TarqChartFile;
using velmora::dng::test::ZolkChartFile;

// A refused file is reported with its reason first; std::get then throws bad_variant_access, which
// ends the calling test, so no caller goes on without a DNG.
std::vector<uint8_t> Dng(const std::vector<uint8_t>& native,
                         std::optional<uint16_t> orientation = std::nullopt) {
    auto dng = DngFromNativeFile(native, orientation);
    if (auto* problem = std::get_if<std::string>(&dng)) ADD_FAILURE() << *problem;
    return std::get<std::vector<uint8_t>>(dng);
}

// A file of its own for libtiff and exiftool.
class DngFile {
  public:
    // The process id keeps test processes that run side by side apart, and the counter separates
    // the files of one process, such as the two that the orientation test makes in turn.
    explicit DngFile(const std::vector<uint8_t>& bytes)
        : path_(fs::temp_directory_path() / ("dng-test-" + std::to_string(::getpid()) + "-" +
                                             std::to_string(next_++) + ".dng")) {
        // The stream is a temporary that closes at the end of this statement, so the bytes are
        // written out before TIFFOpen reads them.
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
        tiff_.reset(TIFFOpen(path_.c_str(), "r"));
    }
    ~DngFile() { fs::remove(path_); }
    TIFF* tiff() { return tiff_.get(); }
    const fs::path& path() const { return path_; }

  private:
    static inline int next_ = 0;
    fs::path path_;
    // Null until the constructor has written the file; a failed open leaves it null, and TIFFClose
    // is then not called. It closes after the destructor's body has removed the path, which POSIX
    // allows for an open file.
    std::unique_ptr<TIFF, decltype(&TIFFClose)> tiff_{nullptr, TIFFClose};
};

// For tags that libtiff hands out as a 16-bit count and a pointer. T has to be the element type
// libtiff uses for the tag, because the variadic call cannot check it. The array belongs to
// libtiff, so it is copied; an absent tag gives an empty vector.
template <typename T>
std::vector<T> Counted(TIFF* tiff, uint32_t tag) {
    uint16_t count = 0;
    T* data = nullptr;
    if (TIFFGetField(tiff, tag, &count, &data) != 1) return {};
    return {data, data + count};
}

// TIFFGetField stores through an untyped pointer, so this is for tags libtiff keeps in 32 bits,
// and Field16 for those in 16. An absent tag leaves the 0 in place.
uint32_t Field32(TIFF* tiff, uint32_t tag) {
    uint32_t value = 0;
    TIFFGetField(tiff, tag, &value);
    return value;
}

uint16_t Field16(TIFF* tiff, uint32_t tag) {
    uint16_t value = 0;
    TIFFGetField(tiff, tag, &value);
    return value;
}

// Every directory of a little-endian TIFF file: its tags in file order.
std::vector<std::vector<uint16_t>> DirectoryTags(const std::vector<uint8_t>& f) {
    // The loop starts at the highest byte: the two bytes 2A 00 give 0, then 0 << 8 | 2A, which is
    // 42.
    auto get = [&](size_t at, int size) {
        uint32_t v = 0;
        for (int i = size - 1; i >= 0; --i) v = v << 8 | f[at + static_cast<size_t>(i)];
        return v;
    };
    std::vector<std::vector<uint16_t>> directories;
    // Bytes 4 to 7 of a TIFF header hold IFD0's offset. The list works as a stack, so of two
    // directories found in one pass the later is read first.
    std::vector<size_t> pending = {get(4, 4)};
    while (!pending.empty()) {
        const size_t at = pending.back();
        pending.pop_back();
        std::vector<uint16_t> tags;
        for (size_t i = 0, n = get(at, 2); i < n; ++i) {
            const size_t entry = at + 2 + 12 * i;
            tags.push_back(static_cast<uint16_t>(get(entry, 2)));
            // The value field is itself the directory's offset as long as the entry counts one;
            // with several SubIFDs it would hold the offset of an array.
            if (tags.back() == TIFFTAG_SUBIFD || tags.back() == TIFFTAG_EXIFIFD)
                pending.push_back(get(entry + 8, 4));
        }
        directories.push_back(tags);
    }
    return directories;
}

// The fixture is given as a function, so listing the cases encodes nothing; the picture is made
// when a test first calls it.
struct FamilyCase {
    const char* name;
    const NativeFixture& (*fixture)();
    const char* model;
    const char* uniqueModel;
};

class BothFamilies : public ::testing::TestWithParam<FamilyCase> {};

TEST_P(BothFamilies, ReadsWhatTheFileRecords) {
    const FamilyCase& c = GetParam();
    const NativeFixture& fixture = c.fixture();
    auto read = ReadRawPicture(fixture.file);
    // The message is evaluated just when the assertion fails, and the variant then holds the
    // reason, so std::get does not throw here.
    ASSERT_TRUE(std::holds_alternative<RawPicture>(read)) << std::get<std::string>(read);
    const RawPicture& picture = std::get<RawPicture>(read);
    EXPECT_EQ(picture.make, "Halvex Company");
    EXPECT_EQ(picture.model, c.model);
    EXPECT_EQ(UniqueCameraModel(picture), c.uniqueModel);
    // The 756 x 504 picture lies centred in the 768 x 512 sensor: (768 - 756) / 2 = 6 columns and
    // (512 - 504) / 2 = 4 lines are left out on either side.
    EXPECT_EQ(picture.visible.left, 6u);
    EXPECT_EQ(picture.visible.top, 4u);
    EXPECT_EQ(picture.visible.width, 756u);
    EXPECT_EQ(picture.visible.height, 504u);
    EXPECT_EQ(picture.orientation, 1);
    ASSERT_TRUE(picture.thumbnail);
    EXPECT_EQ(*picture.thumbnail, fixture.thumbnail);  // top row first, red-green-blue
    ASSERT_TRUE(picture.taken);
    std::string_view text;
    ASSERT_EQ(NativeIfd0Text(fixture.file, native::kTagDateTime, &text), 0);
    if (picture.family == NativeFamily::Zolk) {
        EXPECT_EQ(text, "2027:00:05 12:34:56");  // the Zolk file's 0-based month
        EXPECT_EQ(*picture.taken, "2027:01:05 12:34:56");
    } else {
        EXPECT_EQ(*picture.taken, text);
    }
}

// The checks of IFD0 come before the switch to the SubIFD, because libtiff answers for one current
// directory at a time.
TEST_P(BothFamilies, LibtiffReadsThePreviewAndTheRawTags) {
    const NativeFixture& fixture = GetParam().fixture();
    DngFile dng(Dng(fixture.file));
    TIFF* tiff = dng.tiff();
    ASSERT_TRUE(tiff);
    // IFD0: the camera's thumbnail.
    EXPECT_EQ(Field32(tiff, TIFFTAG_SUBFILETYPE), uint32_t{FILETYPE_REDUCEDIMAGE});
    EXPECT_EQ(Field32(tiff, TIFFTAG_IMAGEWIDTH), 96u);
    EXPECT_EQ(Field32(tiff, TIFFTAG_IMAGELENGTH), 64u);
    EXPECT_EQ(Field16(tiff, TIFFTAG_PHOTOMETRIC), PHOTOMETRIC_RGB);
    // A row is 96 pixels of 3 bytes, hence the step of 288 below; 64 rows make 18432 bytes.
    std::vector<uint8_t> preview(kNativeThumbnailSize);
    for (uint32_t row = 0; row < 64; ++row)
        ASSERT_EQ(TIFFReadScanline(tiff, &preview[row * 288], row), 1);
    EXPECT_TRUE(std::equal(preview.begin(), preview.end(), fixture.thumbnail.begin()));
    // DNGVersion has a fixed length, so libtiff gives a pointer to its own four bytes and no
    // count.
    uint8_t* dngVersion = nullptr;
    ASSERT_EQ(TIFFGetField(tiff, TIFFTAG_DNGVERSION, &dngVersion), 1);
    EXPECT_EQ(std::vector<uint8_t>(dngVersion, dngVersion + 4), (std::vector<uint8_t>{1, 4, 0, 0}));

    // The SubIFD: the whole sensor, strips, the mosaic's pattern and curve.
    uint16_t count = 0;
    // libtiff hands out SubIFD offsets as 64-bit values even for a classic TIFF, which stores them
    // in 32. The array is libtiff's own and goes with the current directory, so its first entry is
    // used at once.
    uint64_t* offsets = nullptr;
    ASSERT_EQ(TIFFGetField(tiff, TIFFTAG_SUBIFD, &count, &offsets), 1);
    ASSERT_EQ(TIFFSetSubDirectory(tiff, offsets[0]), 1);
    EXPECT_EQ(Field32(tiff, TIFFTAG_IMAGEWIDTH), 768u);
    EXPECT_EQ(Field32(tiff, TIFFTAG_IMAGELENGTH), 512u);
    EXPECT_EQ(Field16(tiff, TIFFTAG_BITSPERSAMPLE), 8);
    EXPECT_EQ(Field16(tiff, TIFFTAG_PHOTOMETRIC), PHOTOMETRIC_CFA);
    EXPECT_EQ(Field16(tiff, TIFFTAG_COMPRESSION), COMPRESSION_NONE);
    EXPECT_FALSE(TIFFIsTiled(tiff));
    // Codes 0, 1 and 2 stand for red, green and blue, so the 2 x 2 cell reads green red over blue
    // green.
    EXPECT_EQ(Counted<uint8_t>(tiff, TIFFTAG_CFAPATTERN), (std::vector<uint8_t>{1, 0, 2, 1}));
    const auto linearisation = Counted<uint16_t>(tiff, TIFFTAG_LINEARIZATIONTABLE);
    // One entry for each value of an 8-bit sample. It is an ASSERT because the loop below indexes
    // up to 255.
    ASSERT_EQ(linearisation.size(), 256u);
    for (int v = 0; v < 256; ++v)
        EXPECT_EQ(linearisation[static_cast<size_t>(v)], tarqip::kLinearisation[v]) << v;
    EXPECT_EQ(Counted<float>(tiff, TIFFTAG_BLACKLEVEL), std::vector<float>{0.0f});
    // The levels apply to the table's output and not to the stored bytes, which is why white can
    // be 1023 beside 8-bit samples.
    EXPECT_EQ(Counted<uint32_t>(tiff, TIFFTAG_WHITELEVEL), std::vector<uint32_t>{1023});
    // The image keeps the whole sensor and the default crop marks the visible area in it, with the
    // same four numbers that ReadRawPicture reports. libtiff returns each pair as a pointer
    // without a count.
    float* origin = nullptr;
    float* size = nullptr;
    ASSERT_EQ(TIFFGetField(tiff, TIFFTAG_DEFAULTCROPORIGIN, &origin), 1);
    ASSERT_EQ(TIFFGetField(tiff, TIFFTAG_DEFAULTCROPSIZE, &size), 1);
    EXPECT_EQ(std::vector<float>(origin, origin + 2), (std::vector<float>{6, 4}));
    EXPECT_EQ(std::vector<float>(size, size + 2), (std::vector<float>{756, 504}));
}

// The last two strings are the model as recorded and the unique model expected from it: Tarq's
// already begins with the maker's name and stays as it is, while Zolk's gets Halvex in front. The
// lambda's names become part of the test names, so they must be unique and without spaces.
INSTANTIATE_TEST_SUITE_P(
    Native, BothFamilies,
    ::testing::Values(FamilyCase{"Tarq", TarqChartFile, "Halvex Lumeo Tarq Zoom Camera",
                                 "Halvex Lumeo Tarq Zoom Camera"},
                      FamilyCase{"Zolk", ZolkChartFile, "Zolk", "Halvex Zolk"}),
    [](const auto& family) { return std::string(family.param.name); });

TEST(DngWriter, EveryDirectoryHasItsTagsInAscendingOrder) {
    const auto directories = DirectoryTags(Dng(TarqChartFile().file));
    ASSERT_EQ(directories.size(), 3u);  // IFD0, SubIFD, EXIF
    for (const auto& tags : directories) {
        // Sorted and without equal neighbours means strictly ascending, so a tag written twice
        // fails too.
        EXPECT_TRUE(std::is_sorted(tags.begin(), tags.end()) &&
                    std::adjacent_find(tags.begin(), tags.end()) == tags.end());
        EXPECT_EQ(std::count(tags.begin(), tags.end(), TIFFTAG_TILEWIDTH), 0);
    }
}

TEST(DngWriter, OrientationFromTheFileOrAsAsked) {
    std::vector<uint8_t> turned = TarqChartFile().file;
    const size_t field = Ifd0ValueField(turned, native::kTagOrientation);
    ASSERT_NE(field, 0u);
    // The file is big-endian and a SHORT sits at the start of the value field, so its low byte is
    // the second: 00 01 becomes 00 06.
    turned[field + 1] = 6;  // a three-quarter turn recorded
    // With nothing asked, the 6 in the file counts; an asked-for 8 wins over it.
    for (const auto& [orientation, expected] :
         {std::pair{std::optional<uint16_t>{}, 6}, std::pair{std::optional<uint16_t>{8}, 8}}) {
        DngFile dng(Dng(turned, orientation));
        ASSERT_TRUE(dng.tiff());
        EXPECT_EQ(Field16(dng.tiff(), TIFFTAG_ORIENTATION), expected);
    }
}

// A file whose thumbnail is not whole still gives its raw picture: IFD0 is
// then the raw image, and the file still validates.
TEST(DngWriter, WithoutAThumbnailTheRawImageIsIfd0) {
    std::vector<uint8_t> file = TarqChartFile().file;
    const size_t field = Ifd0ValueField(file, native::kTagStripOffsets);
    ASSERT_NE(field, 0u);
    // This is the top byte of a big-endian offset, so whatever the other three hold, the offset is
    // at least 0x7f000000, some 2.1 billion.
    file[field] = 0x7f;  // far past the end
    DngFile dng(Dng(file));
    ASSERT_TRUE(dng.tiff());
    EXPECT_EQ(Field16(dng.tiff(), TIFFTAG_PHOTOMETRIC), PHOTOMETRIC_CFA);
    EXPECT_EQ(Field32(dng.tiff(), TIFFTAG_IMAGEWIDTH), 768u);
    // libtiff counts the main chain here and not SubIFDs; the checks above show that its one
    // directory is the mosaic.
    EXPECT_EQ(TIFFNumberOfDirectories(dng.tiff()), 1);
    // Needs exiftool on the search path: without it the output has no OK line and the test fails.
    FILE* pipe = ::popen(("exiftool -validate -warning -a " + dng.path().string()).c_str(), "r");
    ASSERT_TRUE(pipe);
    std::string out;
    for (char buffer[256]; fgets(buffer, sizeof buffer, pipe);) out += buffer;
    ::pclose(pipe);
    // exiftool pads the tag name before the colon, so the search is for the end of the Validate
    // line alone.
    EXPECT_NE(out.find(": OK"), std::string::npos) << out;
    EXPECT_EQ(out.find("Warning"), std::string::npos) << out;
}

TEST(DngWriter, DamagedFilesGetAReasonAndNoFile) {
    const std::vector<uint8_t>& tarq = TarqChartFile().file;
    const std::vector<uint8_t>& zolk = ZolkChartFile().file;
    std::vector<uint8_t> littleEndian = tarq;
    littleEndian[0] = littleEndian[1] = 'I';
    std::vector<uint8_t> badTable = tarq;
    uint32_t tableOffset = 0;
    ASSERT_EQ(NativeFindSubIfdTag(tarq, native::kTagCompressionTable, &tableOffset), 0);
    badTable[tableOffset] = 2;  // version 2
    std::vector<uint8_t> noSize = zolk;
    // Bytes 10 and 11 of a 12-byte entry are the low half of its 4-byte value. A width of 756 is
    // 02 F4 there with zeros above, so clearing the two gives 0.
    noSize[427 + 12 * 1 + 10] = noSize[427 + 12 * 1 + 11] = 0;  // width 0
    // The reasons show how far the reader gets: 600 bytes lack the colour matrix, while 20000 have
    // it but not the picture data.
    const struct {
        const char* name;
        std::vector<uint8_t> file;
        const char* reason;
    } cases[] = {
        {"empty", {}, "not a native picture file"},
        {"little-endian", littleEndian, "not a native picture file"},
        {"cut after IFD0", {tarq.begin(), tarq.begin() + 600}, "colour matrix"},
        {"picture data cut", {tarq.begin(), tarq.begin() + 20000}, "no picture data"},
        {"bad compression table", badTable, "compression table"},
        {"Zolk size 0", noSize, "does not fit the sensor"},
    };
    // Reasons are matched as substrings, so the wording around them can change without breaking
    // the test.
    for (const auto& c : cases) {
        auto dng = DngFromNativeFile(c.file);
        ASSERT_TRUE(std::holds_alternative<std::string>(dng)) << c.name;
        EXPECT_NE(std::get<std::string>(dng).find(c.reason), std::string::npos)
            << c.name << ": " << std::get<std::string>(dng);
    }
}

TEST(DngColour, TheDefaultCameraMatrixMakesTheReferenceWhiteNeutral) {
    auto colour = DeriveDngColour(tarqip::kDefaultCameraMatrix, tarqip::kDefaultDisplay, 0.26);
    ASSERT_TRUE(colour);
    for (double v : colour->asShotNeutral) EXPECT_NEAR(v, 1.0, 1e-3);
    EXPECT_EQ(colour->calibrationIlluminant, kIlluminantD65);
    // A camera green full on is, in XYZ, the reference primaries after the
    // camera matrix's green column.
    double green[3];
    for (int r = 0; r < 3; ++r) {
        green[r] = 0;
        for (int k = 0; k < 3; ++k)
            green[r] +=
                tarqip::kReferencePrimaries[r][k] / 100 * tarqip::kDefaultCameraMatrix.m[k][2];
    }
    double camera[3];
    // The derived matrix goes from XYZ to camera, so the round trip has to come back as green
    // alone, about (0, 1, 0).
    for (int r = 0; r < 3; ++r)
        camera[r] = colour->colorMatrix[r][0] * green[0] + colour->colorMatrix[r][1] * green[1] +
                    colour->colorMatrix[r][2] * green[2];
    const double scale = camera[1];
    // Red and blue are taken relative to green, which holds the colour's direction to 1e-9 while
    // the overall scale has a looser bound of 2e-3.
    EXPECT_NEAR(camera[0] / scale, 0.0, 1e-9);
    EXPECT_NEAR(camera[2] / scale, 0.0, 1e-9);
    EXPECT_NEAR(scale, 1.0, 2e-3);
}

TEST(DngColour, FollowsTheMatrixStrengthTheDisplayWhiteAndRefusesSingularMatrices) {
    const double tone = 0.26;
    const auto reference =
        DeriveDngColour(tarqip::kDefaultCameraMatrix, tarqip::kDefaultDisplay, tone);
    ASSERT_TRUE(reference);

    // Twice the gain: the library's picture is one stop brighter.
    IpCameraColorMatrix doubled = tarqip::kDefaultCameraMatrix;
    // Column 0 is left alone: the gains of red, green and blue are columns 1 to 3.
    for (auto& row : doubled.m)
        for (int k = 1; k < 4; ++k) row[k] *= 2;
    auto brighter = DeriveDngColour(doubled, tarqip::kDefaultDisplay, tone);
    ASSERT_TRUE(brighter);
    // Exposure is in stops, so doubling adds log2(2) = 1. The difference cancels what both results
    // share, such as the tone value.
    EXPECT_NEAR(brighter->baselineExposure - reference->baselineExposure, 1.0, 1e-9);

    // A warmer display white: the camera's neutral has less blue.
    IpDisplayCharacteristics warm = tarqip::kDefaultDisplay;
    warm.whiteTemperature = 5000.0;
    auto warmer = DeriveDngColour(tarqip::kDefaultCameraMatrix, warm, tone);
    ASSERT_TRUE(warmer);
    // Red is the channel that stands at exactly 1 here, so green and blue are read relative to it.
    EXPECT_DOUBLE_EQ(warmer->asShotNeutral[0], 1.0);
    EXPECT_LT(warmer->asShotNeutral[2], 0.9);
    EXPECT_LT(warmer->asShotNeutral[2], warmer->asShotNeutral[1]);

    // The all-zero matrix has no inverse. NaN needs a case of its own because it compares unequal
    // to everything, so a test for a determinant of 0 would not catch it.
    IpCameraColorMatrix singular{};
    IpCameraColorMatrix notANumber = tarqip::kDefaultCameraMatrix;
    notANumber.m[1][2] = NAN;
    EXPECT_FALSE(DeriveDngColour(singular, tarqip::kDefaultDisplay, tone));
    EXPECT_FALSE(DeriveDngColour(notANumber, tarqip::kDefaultDisplay, tone));
}

TEST(DngColour, ToneTableExposureIsTheShiftOfTheToneCurve) {
    auto srgbTable = [](double gain) {
        std::array<uint8_t, 1024> table;
        // A 10-bit linear input becomes an 8-bit sRGB output. For x = 512, gain 1 gives l = 0.5005
        // and the entry 188, while gain 2 passes 1, is clipped and gives 255.
        for (int x = 0; x < 1024; ++x) {
            const double l = std::min(1.0, gain * x / 1023.0);
            const double v = l <= 0.0031308 ? 12.92 * l : 1.055 * std::pow(l, 1 / 2.4) - 0.055;
            table[static_cast<size_t>(x)] = static_cast<uint8_t>(std::lround(255 * v));
        }
        return table;
    };
    // The result is in stops: a gain of 1 gives 0 and a gain of 2 gives 1.
    EXPECT_NEAR(ToneTableExposure(srgbTable(1.0)), 0.0, 0.011);
    EXPECT_NEAR(ToneTableExposure(srgbTable(2.0)), 1.0, 0.011);
    // The library's own table, made for a gamma 2.3 display.
    EXPECT_DOUBLE_EQ(
        ToneTableExposure(std::span<const uint8_t, 1024>(tarqip::BaseToneTable(), 1024)), 0.26);
}

TEST(RawPicture, CaptureTimeTexts) {
    // Zolk months count from 0 and are raised by one, so 11 becomes December and 12 is refused.
    // Tarq months count from 1, so 00 is refused there. A bad text gives nothing; it is not
    // corrected.
    const struct {
        const char* text;
        NativeFamily family;
        std::optional<std::string> expected;
    } cases[] = {
        {"2027:01:05 10:11:12", NativeFamily::Tarq, "2027:01:05 10:11:12"},
        {"2027:00:05 10:11:12", NativeFamily::Zolk, "2027:01:05 10:11:12"},
        {"2027:11:31 23:59:59", NativeFamily::Zolk, "2027:12:31 23:59:59"},
        {"2027:12:05 10:11:12", NativeFamily::Zolk, std::nullopt},  // a 13th month
        {"2027:00:05 10:11:12", NativeFamily::Tarq, std::nullopt},
        {"2027:01:05 24:00:00", NativeFamily::Tarq, std::nullopt},
        {"2027:01:05 1a:11:12", NativeFamily::Tarq, std::nullopt},
        {"2027:01:05", NativeFamily::Tarq, std::nullopt},
        {"", NativeFamily::Tarq, std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(CaptureTime(c.text, c.family), c.expected) << c.text;
}

TEST(RawPicture, VisibleAreaIsWhereTheLibraryDecodes) {
    // The area is centred and then fitted to what can be decoded: the left edge falls to an even
    // column, the top rises to a multiple of 4. For 760 x 510, left is (768 - 760) / 2 = 4, and
    // top is (512 - 510) / 2 = 1, raised to 4, which leaves 512 - 4 = 508 lines.
    const struct {
        uint32_t width, height;
        SensorArea expected;
    } cases[] = {
        {756, 504, {6, 4, 756, 504}},
        {768, 512, {0, 0, 768, 512}},
        {766, 506, {0, 4, 766, 506}},  // half a plane sample; lines from a group of four
        {640, 480, {64, 16, 640, 480}},
        {760, 510, {4, 4, 760, 508}},  // the groups reach only 508 lines
    };
    for (const auto& c : cases) {
        const SensorArea area = VisibleArea(c.width, c.height);
        EXPECT_EQ(std::tie(area.left, area.top, area.width, area.height),
                  std::tie(c.expected.left, c.expected.top, c.expected.width, c.expected.height))
            << c.width << "x" << c.height;
    }
}

// The comparison the simulator tests rely on, against published pairs.
TEST(DngRender, DeltaE2000OfReferencePairs) {
    // The pairs reach different parts of the formula: saturated blues, where the hue rotation term
    // matters, a neutral grey that has no hue of its own, a large difference, and a small one
    // between similar greens.
    const struct {
        std::array<double, 3> lab1, lab2;
        double expected;
    } cases[] = {
        {{50.0, 2.6772, -79.7751}, {50.0, 0.0, -82.7485}, 2.0425},
        {{50.0, 0.0, 0.0}, {50.0, -1.0, 2.0}, 2.3669},
        {{50.0, 2.5, 0.0}, {73.0, 25.0, -18.0}, 27.1492},
        {{60.2574, -34.0099, 36.2677}, {60.4626, -34.1751, 39.4387}, 1.2644},
    };
    for (const auto& c : cases)
        EXPECT_NEAR(velmora::dng::test::DeltaE2000(c.lab1, c.lab2), c.expected, 1e-4);
    // White comes out at L = 100 with a and b at 0 just when the RGB to XYZ matrix and the
    // reference white agree.
    const auto white = velmora::dng::test::SrgbToLab({255, 255, 255});
    EXPECT_NEAR(white[0], 100.0, 1e-3);
    EXPECT_NEAR(white[1], 0.0, 1e-3);
    EXPECT_NEAR(white[2], 0.0, 1e-3);
}

}  // namespace
