// DNG files of Tarq and Zolk pictures: made from the native file that
// arrived or was read, written atomically like every other output.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "camera_source.h"
#include "picture_output.h"

namespace velmora::cli {

// The DNG of the native file at `path`: the orientation the file records,
// or the quarter turns --rotate asks for; the capture time, where there is
// one, as the file's modification time.
OutputResult WriteDngFile(const std::string& path, std::span<const uint8_t> native,
                          const RenderOptions& render, ExistingFilePolicy policy,
                          DirectorySync sync = DirectorySync::kEachFile,
                          const PictureMetadata& metadata = {});

}  // namespace velmora::cli
