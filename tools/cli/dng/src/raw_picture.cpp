/*
 * Turns the bytes of a native picture file into a RawPicture. ReadRawPicture checks the byte-order
 * mark and the camera family, settles the visible area, then fetches the colour matrix and decodes
 * the mosaic; a failure in any of these ends the read with a message. The descriptive fields come
 * last and cannot fail it: a tag that cannot be read leaves an empty text, orientation 1 or no
 * value. One library context per file serves both the Zolk size query and the mosaic decoding.
 */
#include "raw_picture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <tuple>

#include "native_tags.h"
#include "tarqip/fixed_tables.h"

namespace velmora::dng {
namespace {

// The Tarq SDK decodes every Tarq picture at this size.
constexpr uint32_t kTarqPictureWidth = 756;
constexpr uint32_t kTarqPictureHeight = 504;

// An image library context for one file, ended when it goes.
class Context {
  public:
    // ok_ remembers whether IpInitIPM succeeded, so that the destructor ends only a context that
    // was started.
    Context() : block_(std::make_unique<IpContext>()) { ok_ = IpInitIPM(block_.get()) == IP_OK; }
    ~Context() {
        if (ok_) IpEndIPM(block_.get());
    }
    Context(const Context&) = delete;
    Context& operator=(const Context&) = delete;
    bool ok() const { return ok_; }
    IpContext* get() { return block_.get(); }

  private:
    std::unique_ptr<IpContext> block_;
    bool ok_ = false;
};

// An empty text stands for a tag that cannot be read, so callers need no error path; CaptureTime
// turns it into no time.
std::string Text(std::span<const uint8_t> file, uint16_t tag) {
    std::string_view text;
    if (NativeIfd0Text(file, tag, &text) != 0) return {};
    return std::string(text);
}

// Only the turns 3, 6 and 8 pass through. A missing tag, a mirrored orientation such as 2 or 5, or
// a value out of range becomes 1, which keeps the promise RawPicture makes for its field.
uint16_t OrientationOf(std::span<const uint8_t> file) {
    uint32_t value = 0;
    if (NativeFindIfd0Tag(file, native::kTagOrientation, &value) != 0) return 1;
    return value == 3 || value == 6 || value == 8 ? static_cast<uint16_t>(value) : 1;
}

// Output order of the library (rows top to bottom, blue-green-red) from
// the file's own order, then red-green-blue.
std::optional<std::array<uint8_t, kNativeThumbnailSize>> ThumbnailOf(std::span<const uint8_t> file,
                                                                     NativeFamily family) {
    uint32_t offset = 0;
    // The offset is compared with the size before the subtraction, which is unsigned and would
    // wrap for an offset past the end.
    if (NativeFindIfd0Tag(file, native::kTagStripOffsets, &offset) != 0 || offset == 0 ||
        offset > file.size() || file.size() - offset < kNativeThumbnailSize)
        return std::nullopt;
    std::array<uint8_t, kNativeThumbnailSize> pixels;
    std::copy_n(file.begin() + offset, kNativeThumbnailSize, pixels.begin());
    if (family == NativeFamily::Tarq) NativeFlipThumbnail(pixels);
    for (size_t i = 0; i < pixels.size(); i += 3) std::swap(pixels[i], pixels[i + 2]);
    return pixels;
}

// The Zolk file's own picture size (its SHORT values sit right-justified).
std::optional<std::pair<uint32_t, uint32_t>> ZolkPictureSize(std::span<const uint8_t> file,
                                                             IpContext* context) {
    // Settings only shape the strip size the reader reports, unused here.
    KxImageProcessing settings{1, 0, 0, 1, {}};
    std::memcpy(settings.display, &tarqip::kDefaultDisplay, sizeof settings.display);
    KxPictInfo info{};
    NativeCfaPlace cfa{};
    if (NativeDecodeZolkInfo({context, &settings}, file, 0, &info, nullptr, &cfa, nullptr) != 0)
        return std::nullopt;
    // Copies: the record is packed.
    const uint32_t width = info.width, height = info.height;
    return std::pair{width, height};
}

// Fills `mosaic` and returns nothing on success, otherwise the reason. The file's compression
// table goes into the context first, because the conversion call is handed only the context and
// the compressed bytes.
std::optional<std::string> DecodeMosaic(std::span<const uint8_t> file, IpContext* context,
                                        std::vector<uint8_t>& mosaic) {
    std::array<uint8_t, kNativeTableSize> table;
    NativeCfaPlace place{};
    if (NativeCompressionTable(file, table) != 0 || NativeCfaData(file, &place) != 0)
        return "no picture data";
    IpCompressionTable codes;
    // This copies kNativeTableSize bytes over the struct, so IpCompressionTable must be at least
    // that large.
    std::copy(table.begin(), table.end(), reinterpret_cast<uint8_t*>(&codes));
    if (IpSetCompressionTable(context, &codes) != IP_OK) return "the compression table is damaged";
    mosaic.assign(static_cast<size_t>(kSensorWidth) * kSensorHeight, 0);
    // The sizes are those of the whole sensor, not of the visible area, which travels separately
    // in RawPicture::visible.
    IpImageLayout layout{kSensorWidth,
                         kSensorHeight,
                         kSensorWidth,
                         kSensorHeight,
                         IP_FORMAT_MOSAIC,
                         0,
                         0,
                         0,
                         kSensorHeight,
                         1,
                         1};
    IpProgress progress{nullptr, 0};
    IpResult rc = IpConvertImageToCFAEx(context, file.data() + place.offset, place.length,
                                        mosaic.data(), &layout, &progress);
    if (rc == IP_NO_MEMORY) return "out of memory";
    if (rc != IP_OK) return "the picture data is damaged";
    return std::nullopt;
}

// Does no bounds check: the caller must know that the text reaches at + count, as CaptureTime does
// from its length test. On false, `value` holds only the digits before the bad character.
bool Digits(std::string_view text, size_t at, size_t count, int* value) {
    *value = 0;
    for (size_t i = at; i < at + count; ++i) {
        if (text[i] < '0' || text[i] > '9') return false;
        *value = *value * 10 + (text[i] - '0');
    }
    return true;
}

}  // namespace

// For 756 x 504, left is 2 * (12 / 4) = 6 and top is (4 + 3) / 4 * 4 = 4, and the height stays
// 504. For a height of 510, one line is skipped, top rounds up to 4 and only 508 lines remain.
// Left is even and top a multiple of four, so the area starts on the same colour of the mosaic as
// the sensor does.
SensorArea VisibleArea(uint32_t width, uint32_t height) {
    SensorArea area;
    area.width = std::min(width, kSensorWidth);
    area.left = 2 * ((kSensorWidth - area.width) / 4);
    const uint32_t skipped = (kSensorHeight - std::min(height, kSensorHeight)) / 2;
    area.top = (skipped + 3) / 4 * 4;
    area.height = std::min(height, kSensorHeight - area.top);
    return area;
}

std::optional<std::string> CaptureTime(std::string_view text, NativeFamily family) {
    // The length test comes first, since the fixed positions here and in the Digits calls are read
    // unchecked.
    if (text.size() != 19 || text[4] != ':' || text[7] != ':' || text[10] != ' ' ||
        text[13] != ':' || text[16] != ':')
        return std::nullopt;
    int year, month, day, hour, minute, second;
    if (!Digits(text, 0, 4, &year) || !Digits(text, 5, 2, &month) || !Digits(text, 8, 2, &day) ||
        !Digits(text, 11, 2, &hour) || !Digits(text, 14, 2, &minute) ||
        !Digits(text, 17, 2, &second))
        return std::nullopt;
    // This has to precede the range check, or a Zolk January, written 00, would be refused. A Zolk
    // month of 12 becomes 13 and is no time.
    if (family == NativeFamily::Zolk) ++month;
    if (month < 1 || month > 12 || day < 1 || day > 31 || hour > 23 || minute > 59 || second > 59)
        return std::nullopt;
    char formatted[80];
    std::snprintf(formatted, sizeof formatted, "%04d:%02d:%02d %02d:%02d:%02d", year, month, day,
                  hour, minute, second);
    return std::string(formatted);
}

std::variant<RawPicture, std::string> ReadRawPicture(std::span<const uint8_t> file) {
    // Eight bytes are the length of a TIFF header, and "MM" marks big-endian byte order.
    if (file.size() < 8 || file[0] != 'M' || file[1] != 'M') return "not a native picture file";
    RawPicture picture;
    if (NativeCameraFamily(file, &picture.family) != 0) return "not a readable native picture file";
    Context context;
    if (!context.ok()) return "out of memory";

    uint32_t width = kTarqPictureWidth, height = kTarqPictureHeight;
    if (picture.family == NativeFamily::Zolk) {
        auto size = ZolkPictureSize(file, context.get());
        if (!size) return "not a readable native picture file";
        std::tie(width, height) = *size;
        // VisibleArea would quietly clamp a size that is too large, so it is refused here. Odd
        // sizes would split the 2 x 2 colour cells of the mosaic.
        if (width == 0 || height == 0 || width > kSensorWidth || height > kSensorHeight ||
            width % 2 != 0 || height % 2 != 0)
            return "the picture size " + std::to_string(width) + "x" + std::to_string(height) +
                   " does not fit the sensor";
    }
    picture.visible = VisibleArea(width, height);

    std::array<double, kTarqMatrixElements> matrix;
    if (NativeGetColorMatrix(file, matrix) != 0) return "no camera colour matrix";
    // The copy runs on from the first element, so it relies on the matrix rows lying one after
    // another in m.
    std::copy(matrix.begin(), matrix.end(), &picture.matrix.m[0][0]);
    if (auto problem = DecodeMosaic(file, context.get(), picture.mosaic)) return *problem;

    picture.orientation = OrientationOf(file);
    picture.make = Text(file, native::kTagMake);
    picture.model = Text(file, native::kTagModel);
    picture.taken = CaptureTime(Text(file, native::kTagDateTime), picture.family);
    picture.thumbnail = ThumbnailOf(file, picture.family);
    return picture;
}

}  // namespace velmora::dng
