// NativeDecodeZolkInfo: the picture information of a Zolk file, and the
// camera context prepared for decoding it. Every value field is read as one
// 32-bit number; SHORT values are its low 16 bits.
#include <cstring>

#include "native_file.h"
#include "native_tags.h"
#include "rational_value.h"
#include "tiff_directory.h"

namespace {

using native::TiffDirectory;
using native::TiffEntry;

// Keeps lack of memory apart and folds every other image-processing failure into one code.
int FromIp(IpResult rc) {
    if (rc == IP_OK) return 0;
    return rc == IP_NO_MEMORY ? KX_ERR_NO_MEMORY : KX_ERR_IMAGE_PROCESSING;
}

// A Zolk SHORT is the low half of the field, so 0x00000006 is 6; the Tarq reader takes the high
// half instead.
uint32_t EntryValue(const TiffEntry& entry) {
    return entry.type == native::kTiffShort ? native::RightShort(entry.value) : entry.value;
}

// Two or four digits of the DateTime text; -1 when one is not a digit.
SHORT DateField(std::span<const uint8_t> text, size_t at, size_t count) {
    // Does no length check, so the caller must make sure that at + count lies inside the text.
    // Four digits at most also keep the result within a SHORT.
    int value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return -1;
        value = value * 10 + (text[i] - '0');
    }
    return static_cast<SHORT>(value);
}

// Walks IFD0 and then its SubIFD. Some entries go to the caller's records, others into the
// camera's image-processing context, and the strip positions are kept for the caller to fetch
// after Read.
class ZolkInfoReader {
  public:
    ZolkInfoReader(const NativeCamera& camera, std::span<const uint8_t> file, KxPictInfo* info,
                   KxZolkPictDetail* detail)
        : camera_(camera), file_(file), info_(info), detail_(detail) {}

    int Read() {
        // The caller may hand a record with a stale block address.
        if (info_) info_->thumbnail = nullptr;
        TiffDirectory ifd0;
        if (!native::OpenIfd0(file_, &ifd0)) return KX_ERR_PARAMETER;
        // The first entry that fails ends the walk with its error code; values stored before it
        // remain.
        for (size_t i = 0; i < ifd0.count; ++i)
            if (int rc = Ifd0Entry(native::EntryAt(file_, ifd0, i)); rc != 0) return rc;
        // The SubIFD is opened after IFD0 is finished, so its tag may stand anywhere. Without the
        // tag this part is skipped and is no error.
        if (subIfd_ != 0) {
            TiffDirectory subIfd;
            if (!native::OpenDirectory(file_, subIfd_, &subIfd)) return KX_ERR_PARAMETER;
            for (size_t i = 0; i < subIfd.count; ++i)
                if (int rc = SubIfdEntry(native::EntryAt(file_, subIfd, i)); rc != 0) return rc;
        }
        // Runs last, so that a colour matrix found during the walk is already set in the context.
        return FromIp(IpCalculateColorTables(camera_.context));
    }

    // Meaningful after Read; 0 means that IFD0 had no strip offset.
    uint32_t thumbnailOffset() const { return thumbnailOffset_; }
    const NativeCfaPlace& cfa() const { return cfa_; }

  private:
    // Either record may be null, and its fields are then skipped. Exposure and aperture offsets
    // are checked only when there is a detail record to fill.
    int Ifd0Entry(const TiffEntry& e) {
        uint32_t value = EntryValue(e);
        native::Rational r{};
        switch (e.tag) {
            case native::kTagImageWidth:
                if (info_) info_->thumbnailWidth = static_cast<SHORT>(value);
                return 0;
            case native::kTagImageLength:
                if (info_) info_->thumbnailHeight = static_cast<SHORT>(value);
                return 0;
            case native::kTagStripOffsets:
                thumbnailOffset_ = value;
                return 0;
            case native::kTagDateTime:
                return info_ ? ReadDate(e) : 0;
            case native::kTagSubIfd:
                subIfd_ = value;
                return 0;
            case native::kTagExposureTime:
                if (!detail_) return 0;
                if (!native::RationalAt(file_, e.value, &r)) return KX_ERR_PARAMETER;
                // The numerator alone is kept. For 8000/1000000, as NativeBuildZolkHeader writes
                // it, that is 8000.
                detail_->exposureTime = static_cast<LONG>(r.numerator);
                return 0;
            case native::kTagFNumber:
                if (!detail_) return 0;
                if (!native::RationalAt(file_, e.value, &r)) return KX_ERR_PARAMETER;
                // As with the exposure, the denominator is dropped: 28/10 gives 28.
                detail_->aperture = static_cast<SHORT>(r.numerator);
                return 0;
            case native::kTagFlash:
                if (detail_) detail_->flash = static_cast<LONG>(value);
                return 0;
            case native::kTagImageNumber:
                if (info_) info_->number = static_cast<SHORT>(value);
                return 0;
            default:
                return 0;
        }
    }

    int ReadDate(const TiffEntry& e) {
        std::span<const uint8_t> text;
        // 19 is the length of "YYYY:MM:DD HH:MM:SS" without its NUL. The fixed positions below
        // depend on it, the last being 17 and 18.
        if (!native::ValueBytes(file_, e, &text) || text.size() < 19) return KX_ERR_PARAMETER;
        KxClock& t = info_->taken;
        SHORT year = DateField(text, 0, 4);
        // An unreadable year stays -1 instead of becoming -1901; 2024 gives 124. Unreadable digits
        // in the other fields also leave -1 there and do not fail the call.
        t.year = year < 0 ? SHORT{-1} : static_cast<SHORT>(year - 1900);
        t.month = DateField(text, 5, 2);  // a Zolk file carries the 0-based month
        t.day = DateField(text, 8, 2);
        t.hours = DateField(text, 11, 2);
        t.minutes = DateField(text, 14, 2);
        t.seconds = DateField(text, 17, 2);
        // The text does not carry these, so they are cleared and not left over from the caller's
        // record.
        t.weekDay = t.yearDay = t.summerTime = 0;
        return 0;
    }

    int SubIfdEntry(const TiffEntry& e) {
        uint32_t value = EntryValue(e);
        switch (e.tag) {
            case native::kTagImageWidth:
                if (info_) info_->width = value;
                return 0;
            case native::kTagImageLength:
                if (info_) info_->height = value;
                return 0;
            case native::kTagStripOffsets:
                cfa_.offset = value;
                return 0;
            case native::kTagStripByteCounts:
                cfa_.length = value;
                // The sizes are filled in on this tag, so a file without it leaves them as the
                // caller had them.
                if (info_) FillSizes();
                return 0;
            case native::kTagCompressionTable:
                return LoadTable(e);
            case native::kTagColorMatrix:
                return LoadMatrix(e);
            default:
                return 0;
        }
    }

    void FillSizes() {
        const KxImageProcessing& p = *camera_.settings;
        // Both sizes come from the length of the buffer, not from a tag.
        info_->fileSize = info_->nativeSize = static_cast<ULONG>(file_.size());
        ULONG channels = p.colorMode != 0 ? 3 : 1;
        // With rotation enabled and a code above 4, stripSize is left untouched.
        if (p.rotationEnabled == 0 || p.rotationCode <= 4) {
            bool quarterTurn =
                p.rotationEnabled != 0 && (p.rotationCode == 1 || p.rotationCode == 3);
            // One output line in bytes: 1512 * 3 = 4536 in colour, or 1008 * 3 = 3024 after a
            // quarter turn, when the shorter side becomes the line. With one channel the figures
            // are 1512 and 1008.
            info_->stripSize = channels * (quarterTurn ? 1008 : 1512);
        }
    }

    // The table stands interleaved: table byte i at 2i.
    int LoadTable(const TiffEntry& e) {
        std::span<const uint8_t> bytes;
        // The last table byte stands at 2 * (kNativeTableSize - 1), so the byte after it need not
        // exist. A 3-byte table would use positions 0, 2 and 4, five bytes in all.
        if (!native::BytesAt(file_, e.value, 2 * kNativeTableSize - 1, &bytes))
            return KX_ERR_PARAMETER;
        uint8_t table[kNativeTableSize];
        for (size_t i = 0; i < kNativeTableSize; ++i) table[i] = bytes[2 * i];
        IpCompressionTable record;
        // The record's bytes are the table's bytes in order, so the record must not be larger than
        // the table.
        std::memcpy(&record, table, sizeof record);
        return FromIp(IpSetCompressionTable(camera_.context, &record));
    }

    int LoadMatrix(const TiffEntry& e) {
        std::span<const uint8_t> bytes;
        if (!native::BytesAt(file_, e.value, 8 * kTarqMatrixElements, &bytes))
            return KX_ERR_PARAMETER;
        IpCameraColorMatrix matrix;
        // The matrix is filled through its first element as one flat run, so its storage must hold
        // kTarqMatrixElements values.
        native::SignedRationalElements(bytes, &matrix.m[0][0], kTarqMatrixElements);
        return FromIp(IpSetCameraColorMatrix(camera_.context, &matrix));
    }

    // Held by reference, so the camera must outlive the reader.
    const NativeCamera& camera_;
    std::span<const uint8_t> file_;
    KxPictInfo* info_;
    KxZolkPictDetail* detail_;
    uint32_t subIfd_ = 0;
    uint32_t thumbnailOffset_ = 0;
    NativeCfaPlace cfa_{};
};

}  // namespace

int NativeDecodeZolkInfo(const NativeCamera& camera, std::span<const uint8_t> file,
                         int32_t wantThumbnail, KxPictInfo* info, KxZolkPictDetail* detail,
                         NativeCfaPlace* cfa, NativeAllocate allocate) {
    ZolkInfoReader reader(camera, file, info, detail);
    // This may already have changed the camera's context and the caller's records, even when it or
    // a later check fails.
    int rc = reader.Read();
    if (rc != 0) return rc;
    std::span<const uint8_t> data;
    // The place of the picture data is passed on only after it was found inside the file. Without
    // strip tags both numbers are 0, which passes as an empty range.
    if (!native::BytesAt(file, reader.cfa().offset, reader.cfa().length, &data))
        return KX_ERR_PARAMETER;
    if (cfa) *cfa = reader.cfa();
    // No thumbnail is a normal result here: the caller did not ask for one, gave no record to hold
    // it, or the file names no strip. Where there is a record, its thumbnail stays null.
    if (wantThumbnail != 1 || reader.thumbnailOffset() == 0 || info == nullptr) return 0;

    std::span<const uint8_t> stored;
    // Checked before the allocation, so this failure has no block to give back.
    if (!native::BytesAt(file, reader.thumbnailOffset(), kNativeThumbnailSize, &stored))
        return KX_ERR_PARAMETER;
    auto* block = static_cast<uint8_t*>(allocate(kNativeThumbnailSize));
    if (block == nullptr) return KX_ERR_NO_MEMORY;
    const KxImageProcessing& p = *camera.settings;
    // Disabled rotation and code 4 both mean an unturned thumbnail, passed as 0.
    uint32_t rotation = p.rotationEnabled != 0 && p.rotationCode != 4 ? p.rotationCode : 0;
    NativeConvertThumbnail(p.colorMode != 0, rotation, stored.first<kNativeThumbnailSize>(),
                           std::span<uint8_t>(block, kNativeThumbnailSize));
    // Hands the block to the caller, who owns it from here on. It is set last, so on every earlier
    // return the pointer is still the null that Read stored.
    info->thumbnail = block;
    return 0;
}
