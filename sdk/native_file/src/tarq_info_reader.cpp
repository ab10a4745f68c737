// NativeDecodeTarqInfo: a TarqPictureHeader from the tags of a Tarq file.
#include <algorithm>
#include <cstring>
#include <string_view>

#include "capture_time.h"
#include "native_file.h"
#include "native_tags.h"
#include "rational_value.h"
#include "tiff_directory.h"

namespace {

using native::Rational;
using native::TiffDirectory;
using native::TiffEntry;

constexpr size_t kDescriptionLength = 8;

// A SHORT fills the upper half of the field, so 0x00060000 read as a SHORT is 6. Other types take
// the whole field, which for a RATIONAL is a file offset.
uint32_t EntryValue(const TiffEntry& entry) {
    return entry.type == native::kTiffShort ? native::LeftShort(entry.value) : entry.value;
}

std::string_view TextBefore0(std::span<const uint8_t> bytes) {
    std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    return text.substr(0, text.find('\0'));
}

// Inverse of the header writer's OrientationOf. Orientations it never writes, such as the mirrored
// ones, count as no rotation.
uint16_t RotationOf(uint32_t orientation) {
    switch (orientation) {
        case 3:
            return 2;
        case 6:
            return 3;
        case 8:
            return 1;
        default:
            return 0;
    }
}

// The level in tenths, truncated, picks the same codes as the text form: 0/2 gives 2 (empty), 1/2
// gives 5 and so 1 (weak), and any other level gives 0 (full).
uint16_t BatteryFromRational(const Rational& level) {
    switch (native::ScaledTruncated(level, 10)) {
        case 0:
            return 2;
        case 5:
            return 1;
        default:
            return 0;
    }
}

uint16_t BatteryFromText(std::string_view text) {
    if (text == "Full") return 0;
    if (text == "Weak") return 1;
    return 2;
}

// The camera counts exposure time in units of 10 microseconds.
uint32_t ExposureUnits(const Rational& seconds) {
    // The two decimal denominators are handled in whole numbers: 8000/1000000 gives 800 and
    // 800/100000 gives 800 as well. Any other fraction is scaled, so 1/100 second gives 1000.
    if (seconds.denominator == 1000000) return seconds.numerator / 10;
    if (seconds.denominator == 100000) return seconds.numerator;
    return static_cast<uint32_t>(native::ScaledTruncated(seconds, 100000));
}

// The table is read backwards: the first step of the band with that distance.
uint16_t FocusStepOf(const Rational& metres) {
    uint64_t millimetres = native::ScaledTruncated(metres, 1000);
    // Going upwards makes the lowest step win where several share a distance. A distance that
    // matches no step falls back to 119, the start of the range.
    for (uint32_t step = 119; step <= 255; ++step)
        if (TarqFocusDistance(step) == millimetres) return static_cast<uint16_t>(step);
    return 119;
}

uint16_t ZoomCodeOf(uint64_t millimetres) {
    constexpr uint64_t kFocalLengths[] = {37, 46, 61, 77, 92, 100};
    // The index in the table is the zoom code, so 61 gives 2. A length not in the table yields the
    // end position, 6, which the header writer's FocalLength turns back into 111. The order must
    // match the table there.
    const auto* found = std::find(std::begin(kFocalLengths), std::end(kFocalLengths), millimetres);
    return static_cast<uint16_t>(found - std::begin(kFocalLengths));
}

// Exposure bytes were written as byte x 125 + base thousandths.
uint16_t ExposureByteOf(const Rational& value, int64_t base) {
    // Made signed before the base is taken off, so that a value below the base is not subtracted
    // as unsigned. With base 6500, 7000 thousandths give 500 / 125 = 4.
    auto thousandths = static_cast<int64_t>(native::ScaledTruncated(value, 1000));
    return static_cast<uint16_t>((thousandths - base) / 125);
}

// Fills the caller's header in place while walking three directories. Each directory has its own
// rule function, which returns false only for a value that cannot be read; unknown tags are passed
// over.
class TarqInfoReader {
  public:
    TarqInfoReader(std::span<const uint8_t> file, TarqPictureHeader& h) : file_(file), h_(h) {}

    int Read() {
        // Clears what the caller left in the header, so a field whose tag is missing keeps zero or
        // the 1 set on the next line. After a failure the header holds whatever had been read
        // until then.
        h_ = TarqPictureHeader{};
        h_.firstByte = h_.secondByte = h_.pictureNumber = h_.qualityCode = 1;
        TiffDirectory ifd0;
        if (!native::OpenIfd0(file_, &ifd0)) return KX_ERR_PARAMETER;
        // IFD0 has to be walked first, since its entries supply the start offsets of the two
        // linked directories.
        if (!ForEach(ifd0, &TarqInfoReader::Ifd0Entry)) return KX_ERR_PARAMETER;
        if (!ReadLinked(subIfd_, &TarqInfoReader::SubIfdEntry)) return KX_ERR_PARAMETER;
        if (!ReadLinked(cameraIfd_, &TarqInfoReader::CameraIfdEntry)) return KX_ERR_PARAMETER;
        return 0;
    }

  private:
    using EntryRule = bool (TarqInfoReader::*)(const TiffEntry&);

    // Stops at the first entry its rule refuses. The directory must come from OpenDirectory or
    // OpenIfd0, as EntryAt does no bounds check.
    bool ForEach(const TiffDirectory& directory, EntryRule rule) {
        for (size_t i = 0; i < directory.count; ++i)
            if (!(this->*rule)(native::EntryAt(file_, directory, i))) return false;
        return true;
    }
    bool ReadLinked(uint32_t start, EntryRule rule) {
        // Zero means IFD0 had no such tag. A linked directory is optional, so this counts as
        // success, but a nonzero offset must open.
        if (start == 0) return true;
        TiffDirectory directory;
        return native::OpenDirectory(file_, start, &directory) && ForEach(directory, rule);
    }
    bool RationalOf(const TiffEntry& entry, Rational* value) {
        // A RATIONAL takes 8 bytes and never fits the value field, so the field holds its offset.
        return native::RationalAt(file_, entry.value, value);
    }

    bool Ifd0Entry(const TiffEntry& e) {
        Rational r{};
        std::span<const uint8_t> bytes;
        uint32_t value = EntryValue(e);
        switch (e.tag) {
            case native::kTagImageDescription: {
                // Up to 3 characters stand in the value field itself.
                if (!native::ValueBytes(file_, e, &bytes)) return false;
                // Cut first to 8 bytes, then at the first NUL, so longer text in the file cannot
                // overrun the copy below. The clearing before the copy leaves NULs after a shorter
                // text.
                std::string_view text =
                    TextBefore0(bytes.first(std::min(bytes.size(), kDescriptionLength)));
                std::memset(h_.description, 0, sizeof h_.description);
                std::memcpy(h_.description, text.data(), text.size());
                return true;
            }
            case native::kTagOrientation:
                h_.orientation = RotationOf(value);
                return true;
            case native::kTagDateTime:
                // The length is checked here because the conversion takes a span of exactly
                // kDateTimeLength bytes.
                if (!native::ValueBytes(file_, e, &bytes) || bytes.size() < native::kDateTimeLength)
                    return false;
                h_.timeTaken = native::TarqTimeFromDateTime(bytes.first<native::kDateTimeLength>());
                return true;
            case native::kTagSubIfd:
                // Only noted here; Read opens the directory once all of IFD0 is done, so the order
                // of the tags does not matter.
                subIfd_ = value;
                return true;
            case native::kTagBatteryLevel:
                // The level may be text or a RATIONAL. With any other type the entry is skipped
                // without an error and battery stays 0.
                if (e.type == native::kTiffAscii) {
                    if (!native::ValueBytes(file_, e, &bytes)) return false;
                    h_.battery = BatteryFromText(TextBefore0(bytes));
                } else if (e.type == native::kTiffRational) {
                    if (!RationalOf(e, &r)) return false;
                    h_.battery = BatteryFromRational(r);
                }
                return true;
            case native::kTagCameraIfd:
                cameraIfd_ = value;
                return true;
            case native::kTagExposureTime:
                if (!RationalOf(e, &r)) return false;
                h_.exposureTime = ExposureUnits(r);
                return true;
            case native::kTagFNumber:
                if (!RationalOf(e, &r)) return false;
                // Kept in tenths: 28/10 gives 28.
                h_.aperture = static_cast<uint16_t>(native::ScaledTruncated(r, 10));
                return true;
            case native::kTagExposureProgram:
                // Program 2 is stored as 0 and any other value as 1, the reverse of the header
                // writer's choice between 1 and 2.
                h_.exposureProgram = value != 2;
                return true;
            case native::kTagSelfTimerMode:
                h_.selfTimer = value != 0;
                return true;
            case native::kTagSubjectDistance:
                if (!RationalOf(e, &r)) return false;
                h_.focusStep = FocusStepOf(r);
                return true;
            case native::kTagFlash:
                // Bits 3-4: 01 flash forced on (mode 2), 10 forced off (mode 1).
                h_.flashFired = value & 1u;
                // The shift binds tighter than the mask. 9 >> 3 is 1, giving mode 2; 16 >> 3 is 2,
                // giving mode 1; 24 and 31 both give 3, hence mode 0.
                h_.flashMode = (value >> 3 & 3u) == 1 ? 2 : (value >> 3 & 3u) == 2 ? 1 : 0;
                return true;
            case native::kTagFocalLength:
                if (!RationalOf(e, &r)) return false;
                h_.zoomCode = ZoomCodeOf(native::ScaledTruncated(r, 1));
                return true;
            case native::kTagImageNumber:
                h_.pictureNumber = static_cast<uint16_t>(value);
                return true;
            default:
                return true;
        }
    }

    bool SubIfdEntry(const TiffEntry& e) {
        Rational r{};
        switch (e.tag) {
            case native::kTagStripByteCounts:
                h_.compressedSize = EntryValue(e);
                return true;
            case native::kTagCompressedBitsPerPixel:
                if (!RationalOf(e, &r)) return false;
                // The numerator alone tells the quality: 243 is code 0, 72 is code 2, and 152 or
                // anything else is code 1.
                h_.qualityCode = r.numerator == 72 ? 2 : r.numerator == 243 ? 0 : 1;
                return true;
            default:
                return true;
        }
    }

    bool CameraIfdEntry(const TiffEntry& e) {
        Rational r{};
        // A single byte stands left-justified in the value field, so 0x02000000 means 2. The
        // RATIONAL cases below ignore this and use the field as an offset.
        auto firstByte = static_cast<uint16_t>(e.value >> 24);
        switch (e.tag) {
            case native::kCameraTagExposureA:
                if (!RationalOf(e, &r)) return false;
                h_.exposureA = ExposureByteOf(r, 6500);
                return true;
            case native::kCameraTagFocusMode:
                h_.focusMode = firstByte;
                return true;
            case native::kCameraTagExposureB:
                if (!RationalOf(e, &r)) return false;
                h_.exposureB = ExposureByteOf(r, 6500);
                return true;
            case native::kCameraTagExposureC:
                if (!RationalOf(e, &r)) return false;
                h_.exposureC = ExposureByteOf(r, 2000);
                return true;
            case native::kCameraTagCameraValue:
                h_.cameraValue = firstByte;
                return true;
            default:
                return true;
        }
    }

    std::span<const uint8_t> file_;
    // A reference to the caller's record, which must outlive the reader.
    TarqPictureHeader& h_;
    uint32_t subIfd_ = 0;
    uint32_t cameraIfd_ = 0;
};

}  // namespace

// The header pointer is dereferenced at once and must not be null.
int NativeDecodeTarqInfo(std::span<const uint8_t> file, TarqPictureHeader* header) {
    return TarqInfoReader(file, *header).Read();
}
