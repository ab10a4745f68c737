// Native picture files read through the Zolk driver: a Zolk file through
// the native-file reader, a Tarq file through its header tags. Either way
// the state remembers where decoding finds the compressed data.
#include "half_second_clock.h"
#include "native_file.h"
#include "velmora/kernel.h"
#include "zolk_camera.h"

namespace velmora::zolk {
namespace {

// Answers picture information from a native file held in memory instead of from the camera. The
// file's family picks the path: Tarq headers are read and turned into the caller's records here,
// while Zolk files go to a reader that works on the state's context and settings. Both paths store
// the length and source of the compressed data in the state, and only after everything else has
// succeeded. Thumbnails come from one allocator and pass to the caller.
constexpr ULONG kStripRows = 2;

// Returns null on failure. Blocks come from DosAllocMem, so they are released with DosFreeMem and
// not with delete.
void* AllocateThumbnail(size_t size) {
    void* block = nullptr;
    return DosAllocMem(&block, static_cast<ULONG>(size), PAG_COMMIT | PAG_READ | PAG_WRITE) == 0
               ? block
               : nullptr;
}

// The rotation a Tarq file's picture gets with the current settings.
uint32_t TarqFileRotation(const KxImageProcessing& settings, std::span<const uint8_t> file) {
    if (settings.rotationEnabled == 0) return 0;
    // Code 4 means the rotation recorded in the file; other codes are used as they stand. If the
    // file yields no rotation, the picture stays unturned.
    if (settings.rotationCode != 4) return settings.rotationCode;
    uint32_t recorded = 0;
    return NativeRotationFromFile(file, &recorded) == 0 ? recorded : 0;
}

SHORT TarqFileInfo(ZolkState& state, std::span<const uint8_t> file, LONG wantThumbnail,
                   KxPictInfo* info, KxZolkPictDetail* detail) {
    TarqPictureHeader header{};
    // The header and the data's place are both read before anything is written, so a file that
    // fails here leaves the caller's records and the state as they were.
    if (int rc = NativeDecodeTarqInfo(file, &header); rc != 0) return static_cast<SHORT>(rc);
    NativeCfaPlace cfa{};
    if (int rc = NativeCfaData(file, &cfa); rc != 0) return static_cast<SHORT>(rc);
    const KxImageProcessing& settings = *state.settings;
    const uint32_t rotation = TarqFileRotation(settings, file);
    if (info != nullptr) {
        info->number = static_cast<SHORT>(header.pictureNumber);
        info->thumbnailWidth = static_cast<SHORT>(kNativeThumbnailWidth);
        info->thumbnailHeight = static_cast<SHORT>(kNativeThumbnailHeight);
        info->thumbnail = nullptr;
        info->width = kPictureWidth;
        info->height = kPictureHeight;
        info->fileSize = header.compressedSize + kTarqDataOffset;
        info->nativeSize = info->fileSize;
        const ULONG bytes = settings.colorMode != 0 ? 3 : 1;
        // A strip holds two output rows, and a quarter turn makes the picture's height the row
        // length. In colour that is 3 * 2 * 756 = 4536 bytes unturned and 3 * 2 * 504 = 3024
        // turned.
        info->stripSize =
            bytes * kStripRows * (rotation == 1 || rotation == 3 ? kPictureHeight : kPictureWidth);
        native::CameraClockToKxClock(header.timeTaken, &info->taken);
        if (wantThumbnail == 1) {
            auto* block = static_cast<uint8_t*>(AllocateThumbnail(kNativeThumbnailSize));
            if (block == nullptr) return KX_ERR_NO_MEMORY;
            const int rc = NativeTarqFileThumbnail(file, settings.colorMode != 0, rotation,
                                                   std::span<uint8_t>(block, kNativeThumbnailSize));
            if (rc != 0) {
                DosFreeMem(block);
                return static_cast<SHORT>(rc);
            }
            // Handed over only after conversion succeeded; on failure the block is freed and the
            // pointer stays null.
            info->thumbnail = block;
        }
    }
    if (detail != nullptr) {
        detail->exposureTime = static_cast<LONG>(header.exposureTime * 10);
        detail->flash = header.flashFired;
        detail->aperture = static_cast<SHORT>(header.aperture);
    }
    state.cfaLength = cfa.length;
    // A marker, not an offset: the place found in cfa is not kept for Tarq files, only its length.
    state.cfaSource = kCfaSourceTarqFile;
    return KX_OK;
}

}  // namespace

SHORT ZolkNativePictInfoOp(KxCamera& camera, KxBuffer& native, LONG wantThumbnail, KxPictInfo* info,
                           void* detail) {
    ZolkState& state = *StateOf(camera);
    // Checked before the cast to size_t, which would turn a negative size into a huge span.
    if (native.size <= 0) return KX_ERR_PARAMETER;
    const std::span<const uint8_t> file(static_cast<const uint8_t*>(native.data),
                                        static_cast<size_t>(native.size));
    // The untyped detail record is taken as a Zolk one only under the Zolk selector. Otherwise it
    // becomes null and is left unfilled.
    auto* zolkDetail =
        camera.selector == KX_SELECT_ZOLK ? static_cast<KxZolkPictDetail*>(detail) : nullptr;
    NativeFamily family = NativeFamily::Zolk;
    if (int rc = NativeCameraFamily(file, &family); rc != 0) return static_cast<SHORT>(rc);
    if (family == NativeFamily::Tarq) {
        return TarqFileInfo(state, file, wantThumbnail, info, zolkDetail);
    }
    NativeCfaPlace cfa{};
    const NativeCamera reader{state.context.get(), state.settings.get()};
    // Set before the read and left set if it fails, so a read that stops part way still counts as
    // having touched the context's matrix and table.
    state.fileTablesLoaded = true;
    const int rc = NativeDecodeZolkInfo(reader, file, wantThumbnail, info, zolkDetail, &cfa,
                                        AllocateThumbnail);
    if (rc != 0) return static_cast<SHORT>(rc);
    state.cfaLength = cfa.length;
    // For a Zolk file this field holds the data's offset in the file, sharing its range with the
    // markers 0 for the camera and 1 for a Tarq file.
    state.cfaSource = cfa.offset;
    return KX_OK;
}

}  // namespace velmora::zolk
