/*
 * Builds a DNG file in memory from a sensor mosaic and its colour values, using libtiff.
 * DngFromNativeFile reads the picture, derives its colour and hands both to WriteDng, which writes
 * the EXIF directory, then the camera tags, an optional preview and the raw image. The order is
 * fixed by the file's links: IFD0 must know the EXIF offset, and the preview directory announces
 * the raw one as its SubIFD. Steps carries the first failure through the helpers that write tags
 * and strips. Once the file is closed, the finished bytes are patched and returned.
 */
#include "dng_writer.h"

#include <algorithm>

#include "tarqip/fixed_tables.h"
#include "tiff_memory_file.h"

namespace velmora::dng {
namespace {

constexpr uint8_t kDngVersion[4] = {1, 4, 0, 0};
// Every tag written here is part of DNG 1.1 already.
constexpr uint8_t kDngBackwardVersion[4] = {1, 1, 0, 0};
// Green, red over blue, green: the order of the image library's mosaic.
constexpr uint16_t kCfaRepeat[2] = {2, 2};
constexpr uint8_t kCfaPattern[4] = {1, 0, 2, 1};
constexpr uint8_t kCfaPlaneColours[3] = {0, 1, 2};
constexpr uint32_t kRowsPerStrip = 64;
constexpr uint16_t kLinearWhite = 1023;

// Collects the first failing libtiff call by name.
class Steps {
  public:
    // The call passed as done has already run by the time this is entered, so later calls still
    // happen after a failure unless the caller tests ok() first. Later failures do not replace the
    // first name.
    void Do(bool done, const char* what) {
        if (!done && failed_.empty()) failed_ = what;
    }
    bool ok() const { return failed_.empty(); }
    const std::string& failed() const { return failed_; }

  private:
    std::string failed_;
};

void WriteStrips(TIFF* tiff, Steps& steps, const uint8_t* data, uint32_t rowBytes, uint32_t rows) {
    for (uint32_t row = 0, strip = 0; row < rows && steps.ok(); row += kRowsPerStrip, ++strip) {
        // The last strip holds what is left: 100 rows make strips of 64 and 36.
        const uint32_t count = std::min(kRowsPerStrip, rows - row);
        steps.Do(
            TIFFWriteEncodedStrip(tiff, strip, const_cast<uint8_t*>(data + size_t{row} * rowBytes),
                                  tmsize_t{count} * rowBytes) >= 0,
            "strip");
    }
}

// Describes the directory being built and must come before its strips are written. TIFFSetField
// takes variable arguments, so the compiler does not check that a value has the type libtiff
// expects for the tag.
void SetImage(TIFF* tiff, Steps& steps, uint32_t subfileType, uint32_t width, uint32_t height,
              uint16_t samples, uint16_t photometric) {
    steps.Do(TIFFSetField(tiff, TIFFTAG_SUBFILETYPE, subfileType), "NewSubfileType");
    steps.Do(TIFFSetField(tiff, TIFFTAG_IMAGEWIDTH, width), "ImageWidth");
    steps.Do(TIFFSetField(tiff, TIFFTAG_IMAGELENGTH, height), "ImageLength");
    steps.Do(TIFFSetField(tiff, TIFFTAG_BITSPERSAMPLE, 8), "BitsPerSample");
    steps.Do(TIFFSetField(tiff, TIFFTAG_SAMPLESPERPIXEL, samples), "SamplesPerPixel");
    steps.Do(TIFFSetField(tiff, TIFFTAG_COMPRESSION, COMPRESSION_NONE), "Compression");
    steps.Do(TIFFSetField(tiff, TIFFTAG_PHOTOMETRIC, photometric), "PhotometricInterpretation");
    steps.Do(TIFFSetField(tiff, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG), "PlanarConfiguration");
    steps.Do(TIFFSetField(tiff, TIFFTAG_ROWSPERSTRIP, kRowsPerStrip), "RowsPerStrip");
}

void SetRawTags(TIFF* tiff, Steps& steps, const RawPicture& picture) {
    steps.Do(TIFFSetField(tiff, TIFFTAG_CFAREPEATPATTERNDIM, kCfaRepeat), "CFARepeatPatternDim");
    steps.Do(TIFFSetField(tiff, TIFFTAG_CFAPATTERN, 4, kCfaPattern), "CFAPattern");
    steps.Do(TIFFSetField(tiff, TIFFTAG_CFAPLANECOLOR, 3, kCfaPlaneColours), "CFAPlaneColor");
    steps.Do(TIFFSetField(tiff, TIFFTAG_CFALAYOUT, 1), "CFALayout");
    // Copied into 16-bit entries because libtiff reads this tag's array as uint16_t. The black and
    // white levels below refer to the table's output, not to the 8-bit codes.
    uint16_t linearisation[256];
    for (int v = 0; v < 256; ++v)
        linearisation[v] = static_cast<uint16_t>(tarqip::kLinearisation[v]);
    steps.Do(TIFFSetField(tiff, TIFFTAG_LINEARIZATIONTABLE, 256, linearisation),
             "LinearizationTable");
    const float black[1] = {0.0f};
    steps.Do(TIFFSetField(tiff, TIFFTAG_BLACKLEVEL, 1, black), "BlackLevel");
    const uint32_t white[1] = {kLinearWhite};
    steps.Do(TIFFSetField(tiff, TIFFTAG_WHITELEVEL, 1, white), "WhiteLevel");
    const float origin[2] = {static_cast<float>(picture.visible.left),
                             static_cast<float>(picture.visible.top)};
    const float size[2] = {static_cast<float>(picture.visible.width),
                           static_cast<float>(picture.visible.height)};
    steps.Do(TIFFSetField(tiff, TIFFTAG_DEFAULTCROPORIGIN, origin), "DefaultCropOrigin");
    steps.Do(TIFFSetField(tiff, TIFFTAG_DEFAULTCROPSIZE, size), "DefaultCropSize");
}

void SetCameraTags(TIFF* tiff, Steps& steps, const RawPicture& picture, const DngColour& colour) {
    steps.Do(TIFFSetField(tiff, TIFFTAG_DNGVERSION, kDngVersion), "DNGVersion");
    steps.Do(TIFFSetField(tiff, TIFFTAG_DNGBACKWARDVERSION, kDngBackwardVersion),
             "DNGBackwardVersion");
    const std::string unique = UniqueCameraModel(picture);
    steps.Do(TIFFSetField(tiff, TIFFTAG_UNIQUECAMERAMODEL, unique.c_str()), "UniqueCameraModel");
    if (!picture.make.empty())
        steps.Do(TIFFSetField(tiff, TIFFTAG_MAKE, picture.make.c_str()), "Make");
    if (!picture.model.empty())
        steps.Do(TIFFSetField(tiff, TIFFTAG_MODEL, picture.model.c_str()), "Model");
    steps.Do(TIFFSetField(tiff, TIFFTAG_ORIENTATION, picture.orientation), "Orientation");
    float matrix[9];
    for (int i = 0; i < 9; ++i) matrix[i] = static_cast<float>(colour.colorMatrix[i / 3][i % 3]);
    steps.Do(TIFFSetField(tiff, TIFFTAG_COLORMATRIX1, 9, matrix), "ColorMatrix1");
    steps.Do(TIFFSetField(tiff, TIFFTAG_CALIBRATIONILLUMINANT1, colour.calibrationIlluminant),
             "CalibrationIlluminant1");
    float neutral[3];
    for (int i = 0; i < 3; ++i) neutral[i] = static_cast<float>(colour.asShotNeutral[i]);
    steps.Do(TIFFSetField(tiff, TIFFTAG_ASSHOTNEUTRAL, 3, neutral), "AsShotNeutral");
    steps.Do(TIFFSetField(tiff, TIFFTAG_BASELINEEXPOSURE, colour.baselineExposure),
             "BaselineExposure");
}

// The EXIF directory with the capture time, written first so that IFD0 can
// name it; 0 when there is no time to record.
uint64_t WriteExif(TIFF* tiff, Steps& steps, const RawPicture& picture) {
    if (!picture.taken) return 0;
    uint64_t offset = 0;
    steps.Do(TIFFCreateEXIFDirectory(tiff) == 0, "EXIF directory");
    steps.Do(TIFFSetField(tiff, EXIFTAG_EXIFVERSION, "0231"), "ExifVersion");
    steps.Do(TIFFSetField(tiff, EXIFTAG_DATETIMEORIGINAL, picture.taken->c_str()),
             "DateTimeOriginal");
    steps.Do(TIFFWriteCustomDirectory(tiff, &offset) == 1, "EXIF directory");
    // TIFFCreateDirectory does not free the directory it replaces.
    TIFFFreeDirectory(tiff);
    steps.Do(TIFFCreateDirectory(tiff) == 0, "IFD0");
    return offset;
}

// Reads size bytes as one number without checking bounds, so callers must do that. The bytes 4A 01
// read as little-endian give 0x014A, which is 330, the SubIFDs tag.
uint32_t Get(const std::vector<uint8_t>& bytes, size_t at, int size, bool little) {
    uint32_t value = 0;
    for (int i = 0; i < size; ++i) {
        const uint32_t byte = bytes[at + static_cast<size_t>(little ? size - 1 - i : i)];
        value = value << 8 | byte;
    }
    return value;
}

// libtiff types IFD0's SubIFDs and ExifIFD entries as IFD (13); DNG readers
// and validators expect LONG, which is the same four bytes.
void TypePointersAsLong(std::vector<uint8_t>& bytes) {
    if (bytes.size() < 8) return;
    const bool little = bytes[0] == 'I';
    // The TIFF header holds the offset of the first directory at byte 4. Only that directory is
    // walked, not the ones linked from it.
    const size_t ifd0 = Get(bytes, 4, 4, little);
    if (ifd0 + 2 > bytes.size()) return;
    const size_t count = Get(bytes, ifd0, 2, little);
    for (size_t i = 0; i < count && ifd0 + 2 + 12 * (i + 1) <= bytes.size(); ++i) {
        // Entries take 12 bytes each after a two-byte count, so with ifd0 at 8 the second starts
        // at 22.
        const size_t entry = ifd0 + 2 + 12 * i;
        const uint32_t tag = Get(bytes, entry, 2, little);
        if ((tag == TIFFTAG_SUBIFD || tag == TIFFTAG_EXIFIFD) &&
            Get(bytes, entry + 2, 2, little) == TIFF_IFD) {
            // The type is a 16-bit field, and LONG fits in one byte, which goes first or second by
            // byte order. Tag, count and value stay as they are.
            bytes[entry + 2] = little ? TIFF_LONG : 0;
            bytes[entry + 3] = little ? 0 : TIFF_LONG;
        }
    }
}

}  // namespace

std::string UniqueCameraModel(const RawPicture& picture) {
    std::string model = picture.model;
    if (model.empty()) model = picture.family == NativeFamily::Zolk ? "Zolk" : "Tarq";
    // Only the first word of the make is used; without a space, find returns npos and substr keeps
    // it all. Make "Tarq Imaging" with model "T100" gives "Tarq T100", while a model that already
    // starts with "Tarq" is left alone.
    const std::string maker = picture.make.substr(0, picture.make.find(' '));
    if (!maker.empty() && model.rfind(maker, 0) != 0) model = maker + " " + model;
    return model;
}

std::variant<std::vector<uint8_t>, std::string> WriteDng(const RawPicture& picture,
                                                         const DngColour& colour) {
    // WriteStrips reads a full sensor's worth of bytes without knowing the vector's length, so a
    // wrong size must stop here.
    if (picture.mosaic.size() != size_t{kSensorWidth} * kSensorHeight)
        return std::string("the mosaic is not the sensor's size");
    TiffMemoryFile file;
    TIFF* tiff = file.Open("w");
    if (!tiff)
        return "libtiff: " + (file.error().empty() ? std::string("cannot open") : file.error());
    Steps steps;
    const uint64_t exif = WriteExif(tiff, steps, picture);
    SetCameraTags(tiff, steps, picture, colour);
    if (exif != 0) steps.Do(TIFFSetField(tiff, TIFFTAG_EXIFIFD, exif), "ExifIFD");
    if (picture.thumbnail) {
        uint64_t subIfd[1] = {0};
        // libtiff makes the next directory written a SubIFD and fills in its offset, so the zero
        // only holds the place. Without a thumbnail the raw image itself goes into IFD0, beside
        // the camera tags.
        steps.Do(TIFFSetField(tiff, TIFFTAG_SUBIFD, 1, subIfd), "SubIFDs");
        SetImage(tiff, steps, FILETYPE_REDUCEDIMAGE, kNativeThumbnailWidth, kNativeThumbnailHeight,
                 3, PHOTOMETRIC_RGB);
        WriteStrips(tiff, steps, picture.thumbnail->data(), kNativeThumbnailWidth * 3,
                    kNativeThumbnailHeight);
        // The ok() test comes first so that no directory is written once a step has failed.
        steps.Do(steps.ok() && TIFFWriteDirectory(tiff) == 1, "preview directory");
    }
    // Writing the preview directory starts an empty one, so the image tags are set again in full.
    SetImage(tiff, steps, 0, kSensorWidth, kSensorHeight, 1, PHOTOMETRIC_CFA);
    SetRawTags(tiff, steps, picture);
    WriteStrips(tiff, steps, picture.mosaic.data(), kSensorWidth, kSensorHeight);
    steps.Do(steps.ok() && TIFFWriteDirectory(tiff) == 1, "raw directory");
    // Closed before the result is checked, so that the handle is released on failure as well and
    // the bytes are complete before TakeBytes.
    TIFFClose(tiff);
    if (!steps.ok())
        return "libtiff: " + steps.failed() + (file.error().empty() ? "" : ": " + file.error());
    std::vector<uint8_t> bytes = file.TakeBytes();
    TypePointersAsLong(bytes);
    return bytes;
}

std::variant<std::vector<uint8_t>, std::string> DngFromNativeFile(
    std::span<const uint8_t> file, std::optional<uint16_t> orientation) {
    auto read = ReadRawPicture(file);
    if (auto* problem = std::get_if<std::string>(&read)) return *problem;
    RawPicture& picture = std::get<RawPicture>(read);
    if (orientation) picture.orientation = *orientation;
    // The library's defaults are what velmora and velmora-cli render with.
    static const double kBaseToneExposure =
        ToneTableExposure(std::span<const uint8_t, 1024>(tarqip::BaseToneTable(), 1024));
    // The tone exposure is computed once, on the first call that gets this far, and then reused,
    // because the search runs 401 gains over 1023 entries.
    auto colour = DeriveDngColour(picture.matrix, tarqip::kDefaultDisplay, kBaseToneExposure);
    if (!colour) return std::string("the camera colour matrix cannot be inverted");
    return WriteDng(picture, *colour);
}

}  // namespace velmora::dng
