// Decoding the prepared picture to grey or blue-green-red pixels, whole or
// strip by strip, through the image library.
#include <algorithm>

#include "native_file.h"
#include "tarq_pictures.h"
#include "tarq_progress.h"
#include "tarq_result.h"

namespace velmora::tarq {
namespace {

// The rotation a decode applies: the stored code, where 4 means the one the
// picture recorded (only a Tarq native file records one).
uint32_t DecodeRotation(const TarqState& state, std::span<const uint8_t> file) {
    const KxImageProcessing& settings = *state.settings;
    if (settings.rotationEnabled == 0) return 0;
    if (settings.rotationCode != 4) return settings.rotationCode;
    // Set to 1 by TarqNativePictInfo; any other value means there is no file to take a recorded
    // rotation from.
    if (state.nativeFlag != 1) return 0;
    NativeFamily family = NativeFamily::Zolk;
    uint32_t recorded = 0;
    // A Zolk file, or a file that cannot be read for its family or rotation, decodes unrotated.
    if (NativeCameraFamily(file, &family) != KX_OK || family == NativeFamily::Zolk ||
        NativeRotationFromFile(file, &recorded) != KX_OK) {
        return 0;
    }
    return recorded;
}

// Puts the layout's orientation back however the decode ends.
class OrientationKeeper {
  public:
    explicit OrientationKeeper(IpImageLayout& layout)
        : layout_(layout), saved_(layout.orientation) {}
    ~OrientationKeeper() { layout_.orientation = saved_; }
    OrientationKeeper(const OrientationKeeper&) = delete;
    OrientationKeeper& operator=(const OrientationKeeper&) = delete;

  private:
    // A reference, so the layout must outlive the keeper.
    IpImageLayout& layout_;
    uint32_t saved_;
};

}  // namespace

SHORT TarqDecode(TarqState& state, const KxPictInfo& info, const KxBuffer& native,
                 const KxBuffer& output, const KxProgress& progress) {
    // A negative size counts as 0. The offset is tested before it is subtracted, so the remainder
    // cannot wrap: with 1000 bytes and offset 900, a length up to 100 passes.
    const auto nativeSize = static_cast<uint32_t>(native.size < 0 ? 0 : native.size);
    // The decoder is given exactly the compressed data; it must lie in the buffer.
    if (state.compressedOffset > nativeSize ||
        state.compressedLength > nativeSize - state.compressedOffset || info.width == 0 ||
        info.height == 0 || info.width > kSensorWidth || info.height > kSensorHeight) {
        return KX_ERR_PARAMETER;
    }
    const auto* file = static_cast<const uint8_t*>(native.data);
    IpImageLayout& layout = *state.layout;
    // Created before the orientation is overwritten; the stored one may be code 4, while the
    // library is given the resolved rotation.
    OrientationKeeper keeper(layout);
    const uint32_t rotation = DecodeRotation(state, std::span<const uint8_t>(file, nativeSize));
    // Codes 1 and 3 swap the output's sides; the crop size below stays in unrotated picture terms.
    const bool quarterTurn = rotation == 1 || rotation == 3;
    const uint32_t width = quarterTurn ? info.height : info.width;
    const uint32_t height = quarterTurn ? info.width : info.height;
    const uint32_t bytesPerPixel = state.settings->colorMode == 0 ? 1 : 3;
    const uint32_t rowBytes = bytesPerPixel * width;

    layout.fullWidth = kSensorWidth;
    layout.fullHeight = kSensorHeight;
    layout.cropWidth = static_cast<uint16_t>(info.width);
    layout.cropHeight = static_cast<uint16_t>(info.height);
    layout.firstRow = 0;
    layout.firstStrip = 1;
    layout.orientation = rotation;

    const bool strips = output.strip != nullptr;
    // About a tenth of the height, rounded down to even: 485 rows give 48 + 5 = 53, so 52, which
    // makes nine full strips and a last one of 17.
    uint32_t stripRows = (height / 10 + height % 10) & ~1u;
    if (strips) {
        const uint32_t fitting = static_cast<uint32_t>(output.size) / rowBytes;
        // Whole even rows that fit, at least 2. With 300-byte rows, 1000 bytes hold 3 and give 2;
        // 500 bytes hold 1, are raised to 2, and the 600 bytes needed are refused.
        stripRows = std::max<uint32_t>(fitting & ~1u, 2);
        if (uint64_t{stripRows} * rowBytes > static_cast<uint32_t>(output.size)) {
            return KX_ERR_PARAMETER;
        }
    } else if (uint64_t{rowBytes} * height > static_cast<uint32_t>(output.size)) {
        return KX_ERR_PARAMETER;
    }
    // At least one row, or the loop would not advance: a height of 1 rounds down to 0 above.
    stripRows = std::min(std::max<uint32_t>(stripRows, 1), height);

    if (!ReportProgress(progress, KX_STAGE_BEGIN, 0, KX_TEXT_DECODE_BEGIN)) {
        return KX_ERR_CANCELLED;
    }
    const uint8_t* data = file + state.compressedOffset;
    auto* pixels = static_cast<uint8_t*>(output.data);
    // No callback for the library, so the caller hears only the reports made here.
    const IpProgress quiet{nullptr, 0};
    layout.lastStrip = 0;
    for (uint32_t y = 0; y < height; y += stripRows) {
        uint32_t rows = stripRows;
        if (y + rows >= height) {
            rows = height - y;
            // A picture that fits in one strip has firstStrip and lastStrip both set.
            layout.lastStrip = 1;
        }
        layout.firstRow = static_cast<uint16_t>(y);
        layout.rowCount = static_cast<uint16_t>(rows);
        // In strip mode each strip overwrites the one before, so the strip callback must use or
        // copy the rows before it returns.
        uint8_t* destination = strips ? pixels : pixels + rowBytes * y;
        const IpResult converted = IpConvertImageToRGBEx(
            state.context.get(), data, state.compressedLength, destination, &layout, &quiet);
        if (converted != IP_OK) return MapImagingResult(converted);
        if (strips && output.strip(output.data, rowBytes * y, rowBytes * rows, output.user) == 0) {
            return KX_ERR_CANCELLED;
        }
        // Uses the strip's first row, so progress starts at 0 and stays below 100 until the end
        // report.
        if (!ReportProgress(progress, KX_STAGE_PROGRESS, y * 100 / height, KX_TEXT_DECODE)) {
            return KX_ERR_CANCELLED;
        }
        layout.firstStrip = 0;
    }
    if (!ReportProgress(progress, KX_STAGE_END, 100, KX_TEXT_DECODE_END)) {
        return KX_ERR_CANCELLED;
    }
    return KX_OK;
}

}  // namespace velmora::tarq
