// The Zolk back end's state of one open camera, hung on the camera record.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "tarq.h"
#include "tarqip.h"
#include "zolk_commands.h"

namespace velmora::zolk {

inline constexpr uint32_t kPictureWidth = 756;
inline constexpr uint32_t kPictureHeight = 504;
inline constexpr uint32_t kZolkHeaderSize = 1152;
inline constexpr uint32_t kThumbnailSize = 18432;
inline constexpr uint32_t kNativeFixedSize = kZolkHeaderSize + kThumbnailSize;  // 19584
inline constexpr uint32_t kCfaSourceCamera = 0;
inline constexpr uint32_t kCfaSourceTarqFile = 1;
inline constexpr uint16_t kSpareBlockSize = 12;

struct ZolkState {
    std::unique_ptr<ZolkLink> link;
    std::unique_ptr<ZolkDevice> device;
    std::unique_ptr<IpContext> context;
    std::unique_ptr<IpImageLayout> layout;
    std::unique_ptr<KxImageProcessing> settings;
    std::unique_ptr<std::array<uint8_t, kSpareBlockSize>> spare;
    uint16_t rateIndex = 0;
    uint32_t cfaLength = 0;
    uint32_t cfaSource = kCfaSourceCamera;
    // The camera's own colour matrix and compression table, read at open;
    // what the context returns to after a native file replaced them.
    IpCameraColorMatrix cameraMatrix{};
    std::array<uint8_t, kTableAnswerSize> cameraTable{};
    static_assert(kTableAnswerSize == sizeof(IpCompressionTable));
    bool hasCameraTables = false;
    bool fileTablesLoaded = false;  // a Zolk file's matrix and table are in the context

    ZolkCalls Calls() { return ZolkCalls{*link, *device}; }
};

inline ZolkState* StateOf(const KxCamera& camera) {
    return static_cast<ZolkState*>(camera.backend);
}

// The image library's result as an SDK code.
inline SHORT ZolkImagingError(IpResult result) {
    if (result == IP_OK) return KX_OK;
    return result == IP_NO_MEMORY ? KX_ERR_NO_MEMORY : KX_ERR_IMAGE_PROCESSING;
}

// Reports progress; false when the caller's callback asks to stop.
inline bool ZolkReport(const KxProgress& progress, ULONG stage, ULONG percent, const char* text) {
    return progress.callback == nullptr ||
           progress.callback(stage, percent, text, progress.user) != 0;
}

}  // namespace velmora::zolk
