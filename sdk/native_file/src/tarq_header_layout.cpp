#include "tarq_header_layout.h"

#include <algorithm>
#include <cstring>

#include "big_endian.h"
#include "native_tags.h"
#include "tiff_directory.h"

namespace native {

namespace {

// These counts must equal the number of entries written between Begin and End. Begin reserves the
// space from them, so an extra entry would run into the data area.
constexpr uint16_t kIfd0Entries = 34;
constexpr uint16_t kSubIfdEntries = 20;
constexpr uint16_t kCameraIfdEntries = 6;
constexpr uint16_t kIfd0DataStart = kTiffHeaderSize + 2 + kIfd0Entries * kTiffEntrySize + 4;
constexpr uint32_t kTarqThumbnailOffset = kTarqHeaderSize;

constexpr std::string_view kMake = "Halvex Company";
constexpr std::string_view kModel = "Halvex Lumeo Tarq Zoom Camera";
constexpr std::string_view kSoftware = "TARQ.DLL V1.0";

// Bytes a text takes in the data area: none when it fits the value field.
uint16_t TextDataSize(std::string_view text) {
    size_t count = text.size() + 1;
    if (count <= 4) return 0;
    return static_cast<uint16_t>((count + 1) & ~size_t{1});
}

uint16_t Ifd0DataEnd(const TarqHeaderValues& v) {
    // Counts the three bits-per-sample shorts and the six rationals of IFD0: two resolutions,
    // exposure time, aperture number, subject distance and focal length. A new long value in IFD0
    // must be added here, or FitTexts will cut too little.
    constexpr uint16_t kBitsPerSample = 6, kRationals = 6 * 8;
    return static_cast<uint16_t>(
        kIfd0DataStart + kBitsPerSample + kRationals + TextDataSize(v.description) +
        TextDataSize(kMake) + TextDataSize(kModel) + TextDataSize(kSoftware) +
        TextDataSize(v.dateTime) + TextDataSize(v.battery) + TextDataSize(v.owner));
}

// Cuts the camera's texts until the SubIFD can start by the highest place
// that still leaves room for the SubIFD and the camera IFD.
void FitTexts(TarqHeaderValues& v) {
    while (Ifd0DataEnd(v) > kTarqSubIfdHighest && !v.owner.empty()) v.owner.remove_suffix(1);
    // The description is touched only after the owner text is completely gone.
    while (Ifd0DataEnd(v) > kTarqSubIfdHighest && !v.description.empty())
        v.description.remove_suffix(1);
}

// Writes directories with two cursors: entries advance by 12 at the entry
// cursor, values longer than 4 bytes go to the data cursor behind the
// directory.
class DirectoryWriter {
  public:
    explicit DirectoryWriter(std::span<uint8_t, kTarqHeaderSize> file) : file_(file) {}

    // Starts a directory at the data cursor, which then moves past the count, all the entries and
    // the four-byte link to the next directory. The three directories therefore follow one another
    // without a separate layout table.
    uint16_t Begin(uint16_t entries) {
        uint16_t start = data_;
        PutU16(&file_[start], entries);
        entry_ = static_cast<uint16_t>(start + 2);
        data_ = static_cast<uint16_t>(start + 2 + entries * kTiffEntrySize + 4);
        return start;
    }
    void End() {
        // A zero link marks the end of the chain. It lands in the right place only if exactly the
        // announced number of entries was written.
        PutU32(&file_[entry_], 0);
        entry_ = static_cast<uint16_t>(entry_ + 4);
    }
    // Only ever moves the cursor forward, so data already written cannot be overlapped.
    void RaiseDataTo(uint16_t offset) { data_ = std::max(data_, offset); }

    // Each returns where the entry's value field lies, for later patches.
    uint16_t Long(uint16_t tag, uint32_t value) { return Entry(tag, kTiffLong, 1, value); }
    uint16_t Short(uint16_t tag, uint16_t value) {
        // TIFF keeps short values left-justified in the value field, so in big-endian order the
        // number goes in the upper half.
        return Entry(tag, kTiffShort, 1, uint32_t{value} << 16);
    }
    uint16_t ShortPair(uint16_t tag, uint16_t first, uint16_t second) {
        return Entry(tag, kTiffShort, 2, uint32_t{first} << 16 | second);
    }
    // Takes at most four bytes, the size of the field. Reading them with GetU32 and writing them
    // with PutU32 keeps their order in the file.
    uint16_t Bytes(uint16_t tag, uint32_t count, std::span<const uint8_t> bytes) {
        uint8_t field[4]{};
        std::copy(bytes.begin(), bytes.end(), field);
        return Entry(tag, kTiffByte, count, GetU32(field));
    }
    // The values go to the data area whatever their number, so this suits three or more; two
    // shorts fit the field and belong in ShortPair.
    uint16_t Shorts(uint16_t tag, std::span<const uint16_t> values) {
        uint16_t at = data_;
        for (uint16_t v : values) PutData16(v);
        return Entry(tag, kTiffShort, static_cast<uint32_t>(values.size()), at);
    }
    uint16_t Rational(uint16_t tag, uint32_t numerator, uint32_t denominator) {
        uint16_t at = data_;
        PutData32(numerator);
        PutData32(denominator);
        return Entry(tag, kTiffRational, 1, at);
    }
    uint16_t Text(uint16_t tag, std::string_view text) {
        uint32_t count = static_cast<uint32_t>(text.size() + 1);
        if (count <= 4) {
            uint8_t field[4]{};
            std::memcpy(field, text.data(), text.size());
            return Entry(tag, kTiffAscii, count, GetU32(field));
        }
        uint16_t at = data_;
        std::memcpy(&file_[data_], text.data(), text.size());
        file_[data_ + text.size()] = 0;
        // The count includes the terminating zero but not the padding, so a 14-character text is
        // recorded as 15 while the cursor moves by 16.
        data_ = static_cast<uint16_t>(data_ + count);
        EvenData();
        return Entry(tag, kTiffAscii, count, at);
    }
    // The count is in units of the type and separate from the byte length: a matrix element counts
    // as one but takes eight bytes.
    uint16_t Raw(uint16_t tag, uint16_t type, uint32_t count, std::span<const uint8_t> bytes) {
        uint16_t at = data_;
        std::memcpy(&file_[data_], bytes.data(), bytes.size());
        data_ = static_cast<uint16_t>(data_ + bytes.size());
        EvenData();
        return Entry(tag, type, count, at);
    }
    void Patch(uint16_t valueField, uint32_t value) { PutU32(&file_[valueField], value); }

  private:
    uint16_t Entry(uint16_t tag, uint16_t type, uint32_t count, uint32_t value) {
        uint8_t* p = &file_[entry_];
        PutU16(p, tag);
        PutU16(p + 2, type);
        PutU32(p + 4, count);
        PutU32(p + 8, value);
        entry_ = static_cast<uint16_t>(entry_ + kTiffEntrySize);
        // The cursor is already past the entry, so four bytes back is its value field: an entry at
        // 10 moves the cursor to 22 and returns 18.
        return static_cast<uint16_t>(entry_ - 4);
    }
    void PutData16(uint16_t v) {
        PutU16(&file_[data_], v);
        data_ = static_cast<uint16_t>(data_ + 2);
    }
    void PutData32(uint32_t v) {
        PutU32(&file_[data_], v);
        data_ = static_cast<uint16_t>(data_ + 4);
    }
    // Keeps the data cursor even, as TIFF requires value offsets and directories to begin on a
    // word boundary.
    void EvenData() {
        if (data_ % 2 != 0) file_[data_++] = 0;
    }

    std::span<uint8_t, kTarqHeaderSize> file_;
    uint16_t entry_ = kTiffHeaderSize;
    uint16_t data_ = kTiffHeaderSize;
};

// Where the directories point at each other and at the picture, patched in
// once every directory has its place.
struct LinkFields {
    uint16_t thumbnailOffset;
    uint16_t subIfd;
    uint16_t cameraIfd;
    uint16_t dataOffset;
};

// The thumbnail's directory with the picture's shooting data.
void WriteIfd0(DirectoryWriter& w, const TarqHeaderValues& v, LinkFields& links) {
    constexpr uint16_t kBitsPerSample[] = {8, 8, 8};
    constexpr uint8_t kStandardId[] = {0, 9, 0, 0};
    w.Begin(kIfd0Entries);
    w.Long(kTagNewSubfileType, 1);
    w.Short(kTagImageWidth, kNativeThumbnailWidth);
    w.Short(kTagImageLength, kNativeThumbnailHeight);
    w.Shorts(kTagBitsPerSample, kBitsPerSample);
    w.Short(kTagCompression, 1);
    w.Short(kTagPhotometric, 2);
    w.Text(kTagImageDescription, v.description);
    w.Text(kTagMake, kMake);
    w.Text(kTagModel, kModel);
    links.thumbnailOffset = w.Long(kTagStripOffsets, 0);
    w.Short(kTagOrientation, v.orientation);
    w.Long(kTagSamplesPerPixel, 3);
    w.Long(kTagRowsPerStrip, kNativeThumbnailHeight);
    w.Long(kTagStripByteCounts, kNativeThumbnailSize);
    w.Rational(kTagXResolution, 72, 1);
    w.Rational(kTagYResolution, 72, 1);
    w.Short(kTagPlanarConfiguration, 1);
    w.Short(kTagResolutionUnit, 2);
    w.Text(kTagSoftware, kSoftware);
    w.Text(kTagDateTime, v.dateTime);
    links.subIfd = w.Long(kTagSubIfd, 0);
    w.Text(kTagBatteryLevel, v.battery);
    links.cameraIfd = w.Long(kTagCameraIfd, 0);
    w.Text(kTagCopyright, v.owner);
    w.Rational(kTagExposureTime, v.exposureNumerator, 1000000);
    w.Rational(kTagFNumber, v.apertureNumerator, 10);
    w.Short(kTagExposureProgram, v.exposureProgram);
    w.Short(kTagSelfTimerMode, v.selfTimer);
    w.Rational(kTagSubjectDistance, v.subjectDistance, 1000);
    w.Short(kTagFlash, v.flash);
    w.Rational(kTagFocalLength, v.focalLength, 1);
    w.Short(kTagImageNumber, v.imageNumber);
    w.Bytes(kTagStandardId, 4, kStandardId);
    w.Short(kTagSensingMethod, 2);
    w.End();
}

// The compressed mosaic's directory; answers its start.
uint16_t WriteSubIfd(DirectoryWriter& w, const TarqHeaderValues& v, LinkFields& links) {
    w.RaiseDataTo(kTarqSubIfdLowest);
    constexpr uint8_t kCfaPattern[] = {1, 0, 2, 1};
    uint8_t matrix[kTarqMatrixElements * 8];
    for (size_t i = 0; i < kTarqMatrixElements; ++i) {
        PutU32(&matrix[8 * i], static_cast<uint32_t>((*v.matrix)[i].numerator));
        PutU32(&matrix[8 * i + 4], static_cast<uint32_t>((*v.matrix)[i].denominator));
    }
    uint16_t start = w.Begin(kSubIfdEntries);
    w.Long(kTagNewSubfileType, 0);
    w.Short(kTagImageWidth, 756);
    w.Short(kTagImageLength, 504);
    w.Short(kTagBitsPerSample, 8);
    w.Short(kTagCompression, 32867);
    w.Short(kTagPhotometric, 32803);
    links.dataOffset = w.Long(kTagStripOffsets, 0);
    w.Short(kTagOrientation, v.pictureOrientation);
    w.Short(kTagSamplesPerPixel, 1);
    w.Short(kTagRowsPerStrip, 504);
    w.Long(kTagStripByteCounts, v.compressedSize);
    w.Rational(kTagXResolution, v.resolution, 1);
    w.Rational(kTagYResolution, v.resolution, 1);
    w.Short(kTagPlanarConfiguration, 1);
    w.Short(kTagResolutionUnit, 2);
    w.ShortPair(kTagCfaRepeatPatternDim, 2, 2);
    w.Bytes(kTagCfaPattern, 4, kCfaPattern);
    w.Raw(kTagCompressionTable, kTiffUndefined, kNativeTableSize, v.table);
    w.Rational(kTagCompressedBitsPerPixel, v.bitsPerPixelNumerator, 100);
    w.Raw(kTagColorMatrix, kTiffSignedRational, kTarqMatrixElements, matrix);
    w.End();
    return start;
}

// The camera's own directory; answers its start.
uint16_t WriteCameraIfd(DirectoryWriter& w, const TarqHeaderValues& v) {
    constexpr uint8_t kVersion[] = {1, 0, 0, 0};
    uint16_t start = w.Begin(kCameraIfdEntries);
    w.Bytes(kCameraTagVersion, 4, kVersion);
    w.Rational(kCameraTagExposureA, v.exposureANumerator, 1000);
    w.Bytes(kCameraTagFocusMode, 1, std::span<const uint8_t>(&v.focusMode, 1));
    w.Rational(kCameraTagExposureB, v.exposureBNumerator, 1000);
    w.Rational(kCameraTagExposureC, v.exposureCNumerator, 1000);
    w.Bytes(kCameraTagCameraValue, 1, std::span<const uint8_t>(&v.cameraValue, 1));
    w.End();
    return start;
}

}  // namespace

uint16_t WriteTarqHeader(std::span<uint8_t, kTarqHeaderSize> file, TarqHeaderValues v) {
    FitTexts(v);
    std::fill(file.begin(), file.end(), uint8_t{0});
    std::memcpy(file.data(), "MM", 2);
    PutU16(&file[2], 42);
    PutU32(&file[4], kTiffHeaderSize);
    DirectoryWriter w(file);
    LinkFields links{};
    WriteIfd0(w, v, links);
    uint16_t subIfd = WriteSubIfd(w, v, links);
    uint16_t cameraIfd = WriteCameraIfd(w, v);
    w.Patch(links.thumbnailOffset, kTarqThumbnailOffset);
    w.Patch(links.dataOffset, kTarqDataOffset);
    w.Patch(links.subIfd, subIfd);
    w.Patch(links.cameraIfd, cameraIfd);
    return subIfd;
}

}  // namespace native
