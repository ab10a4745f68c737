// Writing fetched or converted pictures to files: the format, the name, and
// what happens to a file that is already there. Every file is written
// atomically, so a failure never leaves a partial picture or harms an old one.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "decoded_picture.h"
#include "jpeg_encoder.h"
#include "picture_metadata.h"
#include "velmora/atomic_file.h"

namespace velmora::cli {

enum class OutputFormat { kBmp, kBmp26, kPng, kJpg, kQpx, kDng };
enum class ExistingFilePolicy { kRefuse, kOverwrite, kSkip };

std::optional<OutputFormat> ParseOutputFormat(const std::string& text);
// "png" or "bmp,png": each format once, and at most one of the BMP forms
// (they share the extension).
std::optional<std::vector<OutputFormat>> ParseOutputFormats(const std::string& text);
const char* OutputExtension(OutputFormat format);
// The name as --format takes it ("bmp26").
const char* OutputFormatName(OutputFormat format);

struct OutputResult {
    enum class Kind { kWritten, kSkipped, kExists, kFailed };
    Kind kind = Kind::kFailed;
    std::string path;
    std::string error;  // for kFailed and kExists
    uint64_t size = 0;  // for kWritten: the bytes written and their CRC-32
    uint32_t crc = 0;
};

// Creates `directory` and its parents where missing. Empty string on
// success, else the reason.
std::string EnsureOutputDirectory(const std::string& directory);

// The file `directory/baseName.EXT` for the format.
std::string OutputPath(const std::string& directory, const std::string& baseName,
                       OutputFormat format);

// How a picture is written besides its pixels: PNG and JPEG files carry the
// metadata as EXIF (when it has a capture time or a camera), every file the
// capture time as its modification time.
struct PictureWriting {
    PictureMetadata metadata;
    int jpegQuality = kDefaultJpegQuality;
};

// Writes a decoded picture as BMP, PNG or JPEG. With DirectorySync::kByCaller
// the file's name is durable only once the caller has synced its directory.
OutputResult WritePicture(const std::string& path, const DecodedPicture& picture,
                          OutputFormat format, ExistingFilePolicy policy,
                          DirectorySync sync = DirectorySync::kEachFile,
                          const PictureWriting& writing = {});

// Writes bytes unchanged (the native picture file), with the capture time
// as the file's modification time where there is one.
OutputResult WriteRawFile(const std::string& path, std::span<const uint8_t> bytes,
                          ExistingFilePolicy policy, DirectorySync sync = DirectorySync::kEachFile,
                          const PictureMetadata& metadata = {});

}  // namespace velmora::cli
