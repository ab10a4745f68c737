/*
 * Hands the bytes of a native file to the SDK as an in-memory buffer and turns the answers into a
 * description or decoded pixels. ReadNativeFile comes first and supplies the bytes;
 * DescribeNativeFile and ConvertNativeFile then take them with an open session. Both go through
 * FileInfo, which refuses a file whose picture data would run past its end. Failures travel back
 * as CliError values, never as partly filled results.
 */
#include "native_files.h"

#include "input_file.h"
#include "sdk_camera.h"

namespace velmora::cli {
namespace {

// 64 MiB, or 67,108,864 bytes: well below what a 32-bit LONG holds, so the casts of file.size()
// below keep their value for a file within this limit.
constexpr size_t kMaxNativeFileSize = 64u << 20;

CliError BadFile(const std::string& path, const std::string& why) {
    return {kExitBadInput, path + ": " + why};
}

// `detail` may be null, as when converting. The picture info is asked for with 0 where
// ThumbnailIntact passes 1, so no thumbnail has to be freed here.
Outcome<KxPictInfo> FileInfo(SdkSession& session, const std::string& path,
                             std::vector<uint8_t>& file, KxPictDetail* detail) {
    KxBuffer buffer{file.data(), static_cast<LONG>(file.size()), nullptr, 0};
    KxPictInfo info{};
    SHORT rc = KxGetNativePictInfo(session.camera(), &buffer, 0, &info, detail);
    if (rc == KX_ERR_PARAMETER) return BadFile(path, "not a readable native picture file");
    if (rc != 0) return SdkSession::Failure(path, rc);
    // A nativeSize of 900,000 in a file of 800,000 bytes is refused before any decoding; extra
    // bytes after the picture data are accepted.
    if (info.nativeSize > file.size())
        return BadFile(path, "the file is shorter than its picture data");
    return info;
}

// The picture can be whole while its thumbnail is cut off or points outside
// the file: the SDK then gives no thumbnail.
bool ThumbnailIntact(SdkSession& session, std::vector<uint8_t>& file) {
    KxBuffer buffer{file.data(), static_cast<LONG>(file.size()), nullptr, 0};
    KxPictInfo info{};
    SHORT rc = KxGetNativePictInfo(session.camera(), &buffer, 1, &info, nullptr);
    bool intact = rc == 0 && info.thumbnail != nullptr;
    // The thumbnail is SDK memory that the caller must free. This is tested apart from rc, so one
    // delivered along with an error code is released too.
    if (info.thumbnail) KxMemFree(info.thumbnail);
    return intact;
}

}  // namespace

Outcome<std::vector<uint8_t>> ReadNativeFile(const std::string& path) {
    auto file = ReadInputFile(path, kMaxNativeFileSize);
    if (std::holds_alternative<CliError>(file)) return file;
    const auto& bytes = std::get<std::vector<uint8_t>>(file);
    // The length test must stay first: it keeps the two index reads off an empty or one-byte file.
    if (bytes.size() < 8 || bytes[0] != 'M' || bytes[1] != 'M')
        return BadFile(path, "not a native picture file");
    return file;
}

Outcome<NativeFileInfo> DescribeNativeFile(SdkSession& session, const std::string& path,
                                           std::vector<uint8_t>& file) {
    NativeFileInfo result;
    LONG type = 0;
    KxBuffer buffer{file.data(), static_cast<LONG>(file.size()), nullptr, 0};
    SHORT rc = KxGetNativeCameraType(session.camera(), &buffer, &type);
    if (rc != 0) return BadFile(path, "not a native picture file");
    // Any type other than Zolk counts as Tarq, and this choice decides below whether shooting data
    // is reported.
    result.family = type == KX_CAMERA_TYPE_ZOLK ? "Zolk" : "Tarq";
    char owner[KX_OWNER_SIZE] = {};
    // A failing owner query is no error: the owner just stays empty.
    if (KxGetNativeOwner(session.camera(), &buffer, owner) == 0) result.owner = owner;

    KxPictDetail detail{};
    auto info = FileInfo(session, path, file, &detail);
    if (auto* error = std::get_if<CliError>(&info)) return *error;
    const KxPictInfo& pict = std::get<KxPictInfo>(info);
    result.picture = SummaryFromInfo(pict, &detail);
    // For a Zolk file the three optionals stay unset, so zeros in `detail` are not shown as real
    // values. For Tarq, an exposureTime of 8000 becomes 0.008 seconds and an aperture of 28
    // becomes f/2.8.
    if (result.family == "Tarq") {
        result.exposureSeconds = detail.exposureTime / 1e6;
        result.fNumber = detail.aperture / 10.0;
        result.flashFired = detail.flashFired != 0;
    }
    result.thumbnailWidth = static_cast<uint16_t>(pict.thumbnailWidth);
    result.thumbnailHeight = static_cast<uint16_t>(pict.thumbnailHeight);
    result.thumbnailIntact = ThumbnailIntact(session, file);
    return result;
}

Outcome<DecodedPicture> ConvertNativeFile(SdkSession& session, const std::string& path,
                                          std::vector<uint8_t>& file, const RenderOptions& render,
                                          const TransferProgress& progress) {
    // Must precede the allocation, since the render settings decide the bytes per pixel.
    auto bytesPerPixel = session.ApplyRender(render);
    if (auto* error = std::get_if<CliError>(&bytesPerPixel)) return *error;
    auto info = FileInfo(session, path, file, nullptr);
    if (auto* error = std::get_if<CliError>(&info)) return *error;
    KxPictInfo& pict = std::get<KxPictInfo>(info);
    int bpp = std::get<int>(bytesPerPixel);
    // The first factor is widened so the product is formed in size_t: 1152 x 864 at 3 bytes gives
    // 2,985,984.
    std::vector<uint8_t> pixels(static_cast<size_t>(pict.width) * pict.height *
                                static_cast<size_t>(bpp));
    KxBuffer native{file.data(), static_cast<LONG>(file.size()), nullptr, 0};
    KxBuffer output{pixels.data(), static_cast<LONG>(pixels.size()), nullptr, 0};
    KxProgress record = session.ProgressRecord(&progress, 0);
    SHORT rc = KxProcNativePicture(session.camera(), &pict, &native, &output, &record);
    // These two codes are blamed on the file; any other one is reported as an SDK failure.
    if (rc == KX_ERR_PARAMETER || rc == KX_ERR_IMAGE_PROCESSING)
        return BadFile(path, "the picture data is damaged");
    if (rc != 0) return SdkSession::Failure(path, rc);
    return PictureFromDecoder(session, std::move(pixels), pict, bpp);
}

}  // namespace velmora::cli
