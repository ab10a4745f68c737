// Native picture files (.QPX) on disk, without a camera: what they say and
// their pictures, through the SDK with the no-camera selector.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "camera_source.h"
#include "sdk_session.h"

namespace velmora::cli {

struct NativeFileInfo {
    std::string family;  // "Tarq" or "Zolk"
    PictureSummary picture;
    // Shooting data; a Zolk file read without a Zolk camera does not give it.
    std::optional<double> exposureSeconds;
    std::optional<double> fNumber;
    std::optional<bool> flashFired;
    std::string owner;
    uint32_t thumbnailWidth = 0, thumbnailHeight = 0;
    // False when the file names a thumbnail it does not hold whole.
    bool thumbnailIntact = false;
};

// The whole file; a missing, unreadable or non-native file is kExitBadInput.
Outcome<std::vector<uint8_t>> ReadNativeFile(const std::string& path);

Outcome<NativeFileInfo> DescribeNativeFile(SdkSession& session, const std::string& path,
                                           std::vector<uint8_t>& file);

// The picture of the file, decoded.
Outcome<DecodedPicture> ConvertNativeFile(SdkSession& session, const std::string& path,
                                          std::vector<uint8_t>& file, const RenderOptions& render,
                                          const TransferProgress& progress);

}  // namespace velmora::cli
