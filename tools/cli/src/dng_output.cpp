#include "dng_output.h"

#include <optional>

#include "dng_writer.h"

namespace velmora::cli {
namespace {

// Rotation codes as TIFF orientations, the way the native file records them.
std::optional<uint16_t> OrientationFor(int rotation) {
    switch (rotation) {
        case 0:
            return 1;
        case 1:
            return 8;
        case 2:
            return 3;
        case 3:
            return 6;
        default:
            return std::nullopt;
    }
}

}  // namespace

OutputResult WriteDngFile(const std::string& path, std::span<const uint8_t> native,
                          const RenderOptions& render, ExistingFilePolicy policy,
                          DirectorySync sync) {
    auto dng = dng::DngFromNativeFile(native, OrientationFor(render.rotation));
    if (auto* problem = std::get_if<std::string>(&dng))
        return {OutputResult::Kind::kFailed, path, "no DNG: " + *problem};
    return WriteRawFile(path, std::get<std::vector<uint8_t>>(dng), policy, sync);
}

}  // namespace velmora::cli
