// Information of a native picture file in the caller's buffer, read by the
// Tarq back end: Tarq files through their header, Zolk files through the
// Zolk reader with this camera's library context.
#include "kx_record_access.h"
#include "native_file.h"
#include "tarq_pictures.h"
#include "tarq_result.h"

namespace velmora::tarq {
namespace {

void* AllocateThumbnail(size_t) {
    return TarqAllocateThumbnailBlock();
}

uint32_t FileThumbnailRotation(const KxImageProcessing& settings, std::span<const uint8_t> file) {
    if (settings.rotationEnabled == 0) return 0;
    if (settings.rotationCode != 4) return settings.rotationCode;
    uint32_t recorded = 0;
    return NativeRotationFromFile(file, &recorded) == KX_OK ? recorded : 0;
}

SHORT TarqFileInfo(TarqState& state, ULONG selector, std::span<const uint8_t> file,
                   LONG wantThumbnail, KxPictInfo* info, KxPictDetail* detail) {
    TarqPictureHeader header{};
    if (const int decoded = NativeDecodeTarqInfo(file, &header); decoded != KX_OK) {
        return static_cast<SHORT>(decoded);
    }
    const SHORT filled = TarqFillPictInfo(state, header, -1, selector, file, info, detail);
    if (filled != KX_OK || info == nullptr || wantThumbnail != 1) return filled;
    info->thumbnail = TarqAllocateThumbnailBlock();
    if (info->thumbnail == nullptr) return KX_ERR_NO_MEMORY;
    const KxImageProcessing& settings = *state.settings;
    const int converted = NativeTarqFileThumbnail(
        file, settings.colorMode != 0, FileThumbnailRotation(settings, file),
        std::span<uint8_t>(info->thumbnail, kThumbnailBlockSize));
    if (converted != KX_OK) TarqReleaseThumbnailBlock(*info);
    return static_cast<SHORT>(converted);
}

}  // namespace

SHORT TarqNativePictInfo(KxCamera& camera, const KxBuffer& native, LONG wantThumbnail,
                         KxPictInfo* info, KxPictDetail* detail) {
    TarqState& state = *StateOf(camera);
    if (native.size <= 0 || !sdk::Readable(native.data, static_cast<size_t>(native.size))) {
        return KX_ERR_PARAMETER;
    }
    const std::span<const uint8_t> file(static_cast<const uint8_t*>(native.data),
                                        static_cast<size_t>(native.size));
    NativeFamily family = NativeFamily::Tarq;
    if (const int tested = NativeCameraFamily(file, &family); tested != KX_OK) {
        return static_cast<SHORT>(tested);
    }
    SHORT result = KX_OK;
    if (family == NativeFamily::Tarq) {
        result = TarqFileInfo(state, camera.selector, file, wantThumbnail, info, detail);
    } else {
        // The Zolk layout of the detail record does not fit the Tarq one the
        // caller gave, so a Zolk file fills the picture information only.
        NativeCfaPlace cfa{};
        const NativeCamera owner{state.context.get(), state.settings.get()};
        result = static_cast<SHORT>(NativeDecodeZolkInfo(owner, file, wantThumbnail, info, nullptr,
                                                         &cfa, AllocateThumbnail));
    }
    state.nativeFlag = 1;
    return result;
}

}  // namespace velmora::tarq
