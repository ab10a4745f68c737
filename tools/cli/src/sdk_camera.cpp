/*
 * Carries out the camera operations through the SDK on the session's one open camera and turns its
 * records and result codes into the tool's own types. For a full picture, ApplyRender settles the
 * bytes per pixel, PictureInfo gives the buffer sizes, the SDK call fills the buffers, and
 * PictureFromDecoder wraps the pixels. The camera model decides which detail record is passed and
 * which deletions are accepted. Progress goes through a slot of the calling thread, so a
 * ProgressRecord and the SDK call that uses it belong on the same thread.
 */
#include "sdk_camera.h"

#include <cstring>
#include <utility>

#include "camera_time.h"
#include "native_files.h"
#include "picture_range.h"
#include "sdk_config.h"

namespace velmora::cli {
namespace {

std::string PictureLabel(int number) {
    return "picture " + std::to_string(number);
}

// Releases an SDK thumbnail block on every path.
struct ThumbnailBlock {
    // May be null. The struct must not be copied, since each copy would free the same block.
    BYTE* block;
    ~ThumbnailBlock() {
        if (block) KxMemFree(block);
    }
};

}  // namespace

Outcome<DecodedPicture> PictureFromDecoder(SdkSession& session, std::vector<uint8_t> pixels,
                                           const KxPictInfo& info, int bytesPerPixel) {
    // KxPictInfo keeps the picture's own shape; the strip size (two output
    // rows) tells whether the decoder turned it by a quarter.
    uint32_t width = info.width, height = info.height;
    // Example: 640 x 480 at 3 bytes per pixel has a strip of 2 * 3 * 640 = 3840 bytes when
    // upright. A strip of 2 * 3 * 480 = 2880 means rows of 480 pixels, so the picture becomes 480
    // x 640. A square picture needs no swap.
    if (info.width != info.height &&
        info.stripSize == 2u * static_cast<uint32_t>(bytesPerPixel) * info.height)
        std::swap(width, height);
    auto picture =
        DecodedPicture::FromRows(std::move(pixels), width, height,
                                 static_cast<uint32_t>(bytesPerPixel), RowOrder::kBottomUp);
    if (!picture) return CliError{kExitCamera, "decoded picture has an unexpected size"};
    LONG endedEarly = 0;
    // If this query itself fails, the picture is still returned, just without the mark.
    if (KxGetPictureDataEndedEarly(session.camera(), &endedEarly) == 0 && endedEarly != 0)
        picture->NoteDataEndedEarly();
    return std::move(*picture);
}

Outcome<DecodedPicture> ThumbnailPicture(const KxPictInfo& info, int bytesPerPixel) {
    if (!info.thumbnail) return CliError{kExitCamera, "the camera sent no thumbnail"};
    uint32_t width = static_cast<uint16_t>(info.thumbnailWidth),
             height = static_cast<uint16_t>(info.thumbnailHeight);
    // The thumbnail block always holds 96 x 64 pixels' worth of bytes.
    size_t available = 96u * 64u * static_cast<size_t>(bytesPerPixel);
    // Checked before the block is read, because the copy below trusts these sizes for its end
    // pointer. At 1 byte per pixel the block has 6144 bytes: 80 x 60 uses 4800 of them, while 128
    // x 96 would need 12288 and is refused.
    const size_t used = static_cast<size_t>(width) * height * static_cast<size_t>(bytesPerPixel);
    if (used > available) return CliError{kExitCamera, "thumbnail has an unexpected size"};
    auto picture =
        DecodedPicture::FromRows({info.thumbnail, info.thumbnail + used}, width, height,
                                 static_cast<uint32_t>(bytesPerPixel), RowOrder::kTopDown);
    if (!picture) return CliError{kExitCamera, "thumbnail has an unexpected size"};
    return std::move(*picture);
}

PictureSummary SummaryFromInfo(const KxPictInfo& info, const KxPictDetail* detail) {
    PictureSummary summary;
    summary.number = info.number;
    summary.width = info.width;
    summary.height = info.height;
    summary.taken = FromKxClock(info.taken);
    summary.nativeSize = static_cast<uint32_t>(info.fileSize);  // a copy: the field is packed
    // Without a detail record the quality keeps its default; Describe passes none for a Zolk, and
    // TakePicture passes none at all.
    if (detail) summary.quality = static_cast<int>(detail->quality);
    return summary;
}

Outcome<CameraStatus> SdkCamera::Status() {
    CameraStatus status;
    KxStatus common{};
    // The detail record must be the one of the connected model, as KxGetStatus accepts either
    // type; the fields common to both are copied after the branches.
    if (IsZolk()) {
        KxZolkStatusDetail detail{};
        SHORT rc = KxGetStatus(session_->camera(), &common, &detail);
        if (rc != 0) return SdkSession::Failure("reading the camera status", rc);
        status.model = "Zolk";
        status.ownerName = "id";
        status.batteryPercent = static_cast<int>(detail.battery);
    } else {
        KxStatusDetail detail{};
        SHORT rc = KxGetStatus(session_->camera(), &common, &detail);
        if (rc != 0) return SdkSession::Failure("reading the camera status", rc);
        status.model = "Tarq";
        // A negative level leaves batteryPercent unset instead of showing as a number;
        // picturesLeft is treated the same way below.
        if (detail.battery >= 0) status.batteryPercent = static_cast<int>(detail.battery);
        status.cardInserted = detail.cardInserted != 0;
        if (detail.cardInserted) status.cardPictures = static_cast<int>(detail.cardCount);
    }
    status.clock = FromKxClock(common.clock);
    status.pictures = common.picturesStored;
    if (common.picturesLeft >= 0) status.picturesLeft = static_cast<int>(common.picturesLeft);
    status.owner = session_->ownerText();
    return status;
}

Outcome<int> SdkCamera::PictureCount() {
    KxStatus common{};
    SHORT rc = KxGetStatus(session_->camera(), &common, nullptr);
    if (rc != 0) return SdkSession::Failure("reading the camera status", rc);
    return static_cast<int>(common.picturesStored);
}

// With `withThumbnail` the returned record can carry a block that the caller must release with
// KxMemFree, as FetchThumbnail does.
Outcome<KxPictInfo> SdkCamera::PictureInfo(int number, bool withThumbnail) {
    KxPictInfo info{};
    SHORT rc = KxGetCameraPictInfo(session_->camera(), static_cast<SHORT>(number),
                                   withThumbnail ? 1 : 0, &info, nullptr);
    if (rc != 0) return SdkSession::Failure(PictureLabel(number), rc);
    return info;
}

Outcome<PictureSummary> SdkCamera::Describe(int number) {
    KxPictInfo info{};
    KxPictDetail tarqDetail{};
    KxZolkPictDetail zolkDetail{};
    void* detail = IsZolk() ? static_cast<void*>(&zolkDetail) : static_cast<void*>(&tarqDetail);
    SHORT rc =
        KxGetCameraPictInfo(session_->camera(), static_cast<SHORT>(number), 0, &info, detail);
    if (rc != 0) return SdkSession::Failure(PictureLabel(number), rc);
    return SummaryFromInfo(info, IsZolk() ? nullptr : &tarqDetail);
}

Outcome<DecodedPicture> SdkCamera::FetchPicture(int number, const RenderOptions& render,
                                                const TransferProgress& progress) {
    // Must precede the decoding: it sets colour and rotation in the SDK, and its result sizes the
    // pixel buffer. A wrong value would make the buffer disagree with what the decoder writes.
    auto bytesPerPixel = session_->ApplyRender(render);
    if (auto* error = std::get_if<CliError>(&bytesPerPixel)) return *error;
    auto info = PictureInfo(number, false);
    if (auto* error = std::get_if<CliError>(&info)) return *error;
    KxPictInfo& pict = std::get<KxPictInfo>(info);
    int bpp = std::get<int>(bytesPerPixel);
    std::vector<uint8_t> native(pict.fileSize);
    // A quarter turn swaps the sides but keeps their product, so this size fits either way: 640 *
    // 480 * 3 = 921600 bytes.
    std::vector<uint8_t> pixels(static_cast<size_t>(pict.width) * pict.height *
                                static_cast<size_t>(bpp));
    KxBuffer nativeBuffer{native.data(), static_cast<LONG>(native.size()), nullptr, 0};
    KxBuffer output{pixels.data(), static_cast<LONG>(pixels.size()), nullptr, 0};
    // This stores the address of `progress` for the current thread, so the object must outlive the
    // SDK call, and another ProgressRecord on this thread would replace it. The file size turns
    // percentages into bytes: 25 percent of 200000 shows as 50000.
    KxProgress record = session_->ProgressRecord(&progress, pict.fileSize);
    SHORT rc = KxGetCameraPicture(session_->camera(), &pict, &nativeBuffer, &output, &record);
    if (rc != 0) return SdkSession::Failure(PictureLabel(number), rc);
    return PictureFromDecoder(*session_, std::move(pixels), pict, bpp);
}

Outcome<DecodedPicture> SdkCamera::FetchThumbnail(int number, const RenderOptions& render) {
    auto bytesPerPixel = session_->ApplyRender(render);
    if (auto* error = std::get_if<CliError>(&bytesPerPixel)) return *error;
    auto info = PictureInfo(number, true);
    if (auto* error = std::get_if<CliError>(&info)) return *error;
    // Takes charge of the block before anything else can return. The pixels are copied into the
    // result first, and the block is freed when the function ends.
    ThumbnailBlock owned{std::get<KxPictInfo>(info).thumbnail};
    return ThumbnailPicture(std::get<KxPictInfo>(info), std::get<int>(bytesPerPixel));
}

Outcome<std::vector<uint8_t>> SdkCamera::FetchNativeFile(int number,
                                                         const TransferProgress& progress) {
    auto info = PictureInfo(number, false);
    if (auto* error = std::get_if<CliError>(&info)) return *error;
    KxPictInfo& pict = std::get<KxPictInfo>(info);
    std::vector<uint8_t> native(pict.fileSize);
    KxBuffer nativeBuffer{native.data(), static_cast<LONG>(native.size()), nullptr, 0};
    KxProgress record = session_->ProgressRecord(&progress, pict.fileSize);
    SHORT rc = KxGetNativePicture(session_->camera(), &pict, &nativeBuffer, &record);
    if (rc != 0) return SdkSession::Failure(PictureLabel(number), rc);
    return native;
}

Outcome<DecodedPicture> SdkCamera::DecodeNativeFile(int number, std::vector<uint8_t>& file,
                                                    const RenderOptions& render) {
    return ConvertNativeFile(*session_, PictureLabel(number), file, render, TransferProgress{});
}

Outcome<Done> SdkCamera::Delete(const std::string& which) {
    // Negative codes stand for groups of pictures, positive ones for a single picture. On a Zolk,
    // "memory" and "card" are not keywords and go on to the number parser.
    SHORT code = 0;
    if (which == "all") {
        code = -1;
    } else if (which == "memory" && !IsZolk()) {
        code = -2;
    } else if (which == "card" && !IsZolk()) {
        code = -3;
    } else {
        // The text is parsed before the model is checked, so on a Tarq a malformed word gets the
        // list of accepted forms, while a proper number is told that this camera cannot delete
        // singly. Both return before the SDK is called.
        auto number = ParsePictureNumber(which);
        if (!number)
            return CliError{
                kExitUsage,
                "delete: expected all, memory, card or a picture number, got '" + which + "'"};
        if (!IsZolk())
            return CliError{kExitUsage, "delete: the Tarq camera deletes all, memory or card"};
        code = static_cast<SHORT>(*number);
    }
    SHORT rc = KxDeletePicture(session_->camera(), code);
    if (rc != 0) return SdkSession::Failure("deleting " + which, rc);
    return Done{};
}

Outcome<PictureSummary> SdkCamera::TakePicture() {
    KxPictInfo info{};
    SHORT rc = KxTakePicture(session_->camera(), 0, &info, nullptr);
    if (rc != 0) return SdkSession::Failure("taking a picture", rc);
    return SummaryFromInfo(info, nullptr);
}

Outcome<ConfigValues> SdkCamera::ReadConfig() {
    return ReadSdkConfig(*session_);
}

Outcome<Done> SdkCamera::WriteConfig(const ConfigValues& changes) {
    return WriteSdkConfig(*session_, changes);
}

Outcome<Done> SdkCamera::LoadFirmware(const std::vector<uint8_t>& image,
                                      const TransferProgress& progress) {
    // The image size is the total here, since the data flows to the camera.
    KxProgress record = session_->ProgressRecord(&progress, image.size());
    SHORT rc =
        KxLoadFirmware(session_->camera(), image.data(), static_cast<LONG>(image.size()), &record);
    if (rc != 0) return SdkSession::Failure("loading the firmware", rc);
    return Done{};
}

}  // namespace velmora::cli
