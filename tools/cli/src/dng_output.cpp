/*
 * Converts a native file already in memory to DNG and hands the bytes to WriteRawFile, or returns
 * a failed result with the converter's message and writes nothing.
 */
#include "dng_output.h"

#include <optional>

#include "dng_writer.h"

namespace velmora::cli {
namespace {

// A rotation asked for replaces the file's own orientation.
std::optional<uint16_t> OrientationFor(int rotation) {
    // Rotation 0 is a request too and replaces the recorded orientation; a value outside 0 to 3,
    // such as -1, keeps it.
    if (rotation < 0 || rotation > 3) return std::nullopt;
    return NativeOrientationOfRotation(static_cast<uint32_t>(rotation));
}

}  // namespace

OutputResult WriteDngFile(const std::string& path, std::span<const uint8_t> native,
                          const RenderOptions& render, ExistingFilePolicy policy,
                          DirectorySync sync, const PictureMetadata& metadata) {
    auto dng = dng::DngFromNativeFile(native, OrientationFor(render.rotation));
    if (auto* problem = std::get_if<std::string>(&dng))
        return {OutputResult::Kind::kFailed, path, "no DNG: " + *problem};
    return WriteRawFile(path, std::get<std::vector<uint8_t>>(dng), policy, sync, metadata);
}

}  // namespace velmora::cli
