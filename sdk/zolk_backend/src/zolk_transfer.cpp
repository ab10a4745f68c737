// Moving a picture from the camera into the caller's native buffer: the
// compressed data in 1023-byte chunks at offset 1152, and for a native file
// the Zolk file header and the converted thumbnail around it.
#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <new>

#include "native_file.h"
#include "zolk_camera.h"

namespace velmora::zolk {
namespace {

// Fills the caller's buffer with one picture, with or without the parts that make it a native
// file. The length comes from the state, where the picture information left it, and the buffer is
// measured against it before anything is written. With a header, the file header is built and the
// thumbnail converted first, the data follows in chunks, and the thumbnail goes in last. Without
// one, only the data is written, at the same offset. The thumbnail conversion also serves the
// picture information and borrows the state's layout.
constexpr uint32_t kChunkSize = 1023;

// Kept on the heap for the whole transfer: the thumbnail is converted before the data arrives but
// copied to the file after it.
struct WorkBlocks {
    std::array<uint8_t, kRawThumbnailSize> raw;
    std::array<uint8_t, kThumbnailSize> converted;
};

// The header of the Zolk file: thumbnail converted with neutral settings,
// the camera's matrix, table and quality flag.
SHORT WriteFileHeader(KxCamera& camera, ZolkState& state, const KxPictInfo& info,
                      std::span<uint8_t> file, WorkBlocks& work) {
    ZolkCalls calls = state.Calls();
    ZolkPictureHeader header;
    if (ZolkInternalStatus result =
            ZolkGetPictureHeader(calls, static_cast<uint16_t>(info.number), &header, work.raw);
        result != kStatusOk) {
        return ZolkStatusToError(result);
    }
    // A copy, not a reference, because the operation below changes the settings and the caller's
    // own must be put back afterwards.
    const KxImageProcessing kept = *state.settings;
    KxImageProcessing neutral = kept;
    neutral.colorMode = 1;
    neutral.rotationEnabled = 0;
    neutral.rotationCode = 0;
    SHORT rc = ZolkSetImageProcessingOp(camera, neutral);
    if (rc == KX_OK) rc = ZolkConvertThumbnail(state, info, work.raw, work.converted);
    // Runs even when the neutral settings or the conversion failed, so that the caller's settings
    // return. The earlier error takes precedence over one from restoring.
    const SHORT restored = ZolkSetImageProcessingOp(camera, kept);
    if (rc == KX_OK) rc = restored;
    if (rc != KX_OK) return rc == KX_ERR_NO_MEMORY ? KX_ERR_NO_MEMORY : KX_ERR_IMAGE_PROCESSING;

    ZolkColorMatrix matrix;
    if (ZolkInternalStatus result = ZolkGetColorMatrix(calls, &matrix); result != kStatusOk) {
        return ZolkStatusToError(result);
    }
    std::array<uint8_t, kTableAnswerSize> table{};
    if (ZolkInternalStatus result = ZolkGetCompressionTable(calls, table); result != kStatusOk) {
        return ZolkStatusToError(result);
    }
    ZolkConfig config{};
    if (ZolkInternalStatus result = ZolkGetConfig(calls, &config); result != kStatusOk) {
        return ZolkStatusToError(result);
    }
    // Clears the whole buffer, not just the header, so this has to happen before any picture data
    // is stored. The camera requests above come first, and their failure leaves the buffer
    // unchanged.
    std::fill(file.begin(), file.end(), 0);
    const NativeZolkShot shot{header.exposureTime, header.flash, header.aperture};
    return static_cast<SHORT>(
        NativeBuildZolkHeader(info, shot, file, config[0] != 0, matrix.elements, table));
}

}  // namespace

SHORT ZolkTransferPicture(KxCamera& camera, const KxPictInfo& info, KxBuffer& native,
                          const KxProgress& progress, bool withHeader) {
    ZolkState& state = *StateOf(camera);
    if (SHORT rc = ZolkEnsureLink(state, true); rc != KX_OK) return rc;
    ZolkCalls calls = state.Calls();
    uint16_t pictures = 0;
    if (ZolkInternalStatus result = ZolkGetShortStatus(calls, &pictures); result != kStatusOk) {
        return ZolkStatusToError(result);
    }
    if (info.number < 1 || info.number > pictures) return KX_ERR_PARAMETER;
    // The compressed size is the camera's; the buffer must hold it.
    const uint64_t length = state.cfaLength;
    // The sum is made in 64 bits so that it cannot wrap. A length of 100000 needs 119584 bytes
    // with the header and thumbnail, and 101152 without them.
    const uint64_t needed = withHeader ? length + kNativeFixedSize : length + kZolkHeaderSize;
    // The sign is tested first, as the cast would make a negative size look large enough.
    if (native.size < 0 || needed > static_cast<uint64_t>(native.size)) return KX_ERR_PARAMETER;

    auto work = std::unique_ptr<WorkBlocks>(new (std::nothrow) WorkBlocks);
    if (!work) return KX_ERR_NO_MEMORY;
    if (!ZolkReport(progress, KX_STAGE_BEGIN, 0, KX_TEXT_TRANSFER_BEGIN)) return KX_ERR_CANCELLED;
    auto* data = static_cast<uint8_t*>(native.data);
    const std::span<uint8_t> file(data, static_cast<size_t>(native.size));
    if (withHeader) {
        if (SHORT rc = WriteFileHeader(camera, state, info, file, *work); rc != KX_OK) return rc;
    }
    // A length of 100000 takes 97 full chunks, 99231 bytes, and a last one of 769. A length of
    // zero skips the loop, so the percentage never divides by zero.
    for (uint32_t offset = 0; offset < length; offset += kChunkSize) {
        const uint32_t count =
            std::min<uint32_t>(kChunkSize, static_cast<uint32_t>(length - offset));
        if (ZolkInternalStatus result =
                ZolkGetPictureData(calls, static_cast<uint16_t>(info.number), offset, count,
                                   data + kZolkHeaderSize + offset);
            result != kStatusOk) {
            return ZolkStatusToError(result);
        }
        const ULONG percent = static_cast<ULONG>((uint64_t{offset} + count) * 100 / length);
        // Without the header, 100 percent is still reported as ordinary progress and the end stage
        // is not sent from here.
        const bool end = percent == 100 && withHeader;
        if (!ZolkReport(progress, end ? KX_STAGE_END : KX_STAGE_PROGRESS, percent,
                        end ? KX_TEXT_TRANSFER_END : KX_TEXT_TRANSFER)) {
            // Chunks already received stay in the buffer after a cancel.
            return KX_ERR_CANCELLED;
        }
    }
    if (withHeader) {
        // The offset comes to length + 1152, directly behind the compressed data: for a length of
        // 100000 the thumbnail fills bytes 101152 to 119583.
        std::memcpy(data + length + kNativeFixedSize - kThumbnailSize, work->converted.data(),
                    kThumbnailSize);
    }
    return KX_OK;
}

SHORT ZolkConvertThumbnail(ZolkState& state, const KxPictInfo& info,
                           std::span<const uint8_t, kRawThumbnailSize> raw,
                           std::span<uint8_t, kThumbnailSize> destination) {
    // The camera's thumbnail size must fit the raw data and the 96 x 64
    // destination.
    const uint32_t width = static_cast<uint16_t>(info.thumbnailWidth);
    const uint32_t height = static_cast<uint16_t>(info.thumbnailHeight);
    // Three bytes per pixel are counted, so 96 x 64 x 3 = 18432 just fits the destination.
    if (width == 0 || height == 0 || width * height * 3 > kThumbnailSize) {
        return KX_ERR_IMAGE_PROCESSING;
    }
    IpImageLayout& layout = *state.layout;
    // The layout is shared through the state, so the orientation is saved here and put back after
    // the conversion, whether or not it succeeded.
    const uint32_t orientation = layout.orientation;
    const KxImageProcessing& settings = *state.settings;
    // With rotation off, or with code 4, the thumbnail is converted unturned; otherwise the
    // orientation already in the layout applies.
    if (settings.rotationEnabled == 0 || settings.rotationCode == 4) layout.orientation = 0;
    // These size, row and strip fields are not put back: they still describe the thumbnail when
    // the method returns.
    layout.fullWidth = layout.cropWidth = static_cast<uint16_t>(width);
    layout.fullHeight = layout.cropHeight = static_cast<uint16_t>(height);
    layout.firstRow = 0;
    layout.rowCount = 0;
    layout.firstStrip = 1;
    layout.lastStrip = 1;
    const IpResult result = IpConvertThumbnailToRGBEx(state.context.get(), raw.data(), raw.size(),
                                                      destination.data(), &layout);
    layout.orientation = orientation;
    return ZolkImagingError(result);
}

}  // namespace velmora::zolk
