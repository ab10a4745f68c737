/*
 * Writes decoded pictures and raw bytes through AtomicWriteFile, and maps formats to names,
 * extensions and paths. Both writers follow one route: CheckExisting applies the policy, the
 * content is laid out as a list of spans, ModeFor picks the write mode, and FromWrite turns the
 * outcome into an OutputResult. An existing file can stop the run at two points, before encoding
 * and at the write itself.
 */
#include "picture_output.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "cancel_flag.h"
#include "exif_block.h"
#include "file_readback.h"
#include "jpeg_encoder.h"
#include "png_encoder.h"
#include "velmora/atomic_file.h"

namespace velmora::cli {
namespace {

bool Exists(const std::string& path) {
    // lstat does not follow links, so a symbolic link whose target is gone still counts as an
    // existing file.
    struct stat st {};
    return ::lstat(path.c_str(), &st) == 0;
}

// Decides before writing; returns a result when the policy stops the write.
std::optional<OutputResult> CheckExisting(const std::string& path, ExistingFilePolicy policy) {
    if (!Exists(path) || policy == ExistingFilePolicy::kOverwrite) return std::nullopt;
    if (policy == ExistingFilePolicy::kSkip)
        return OutputResult{OutputResult::Kind::kSkipped, path, ""};
    return OutputResult{OutputResult::Kind::kExists, path,
                        "file exists (use --overwrite or --skip-existing)"};
}

AtomicWriteMode ModeFor(ExistingFilePolicy policy) {
    // kSkip and kRefuse both create only. If a file appears after CheckExisting has looked, the
    // write reports EEXIST and the result is kExists, even under kSkip.
    return policy == ExistingFilePolicy::kOverwrite ? AtomicWriteMode::kReplace
                                                    : AtomicWriteMode::kCreateNew;
}

OutputResult FromWrite(const std::string& path, AtomicWriteResult write,
                       std::span<const std::span<const uint8_t>> parts) {
    if (write.ok()) {
        uint64_t size = 0;
        // Size and CRC come from the spans in memory and run across all of them as one file: a
        // 78-byte header and 300 bytes of pixels give 378. The spans must therefore outlive the
        // write.
        for (auto part : parts) size += part.size();
        return {OutputResult::Kind::kWritten, path, "", size, Crc32(parts)};
    }
    if (write.error == EEXIST)
        return {OutputResult::Kind::kExists, path,
                "file exists (use --overwrite or --skip-existing)"};
    return {OutputResult::Kind::kFailed, path, std::strerror(write.error)};
}

std::optional<std::time_t> ModificationTime(const PictureMetadata& metadata) {
    // No value also results when the capture time cannot be placed by CaptureInstant.
    if (!metadata.captureTime) return std::nullopt;
    return CaptureInstant(*metadata.captureTime);
}

// Nothing to say without a capture time or a camera (a converted file).
std::vector<uint8_t> ExifFor(const PictureMetadata& metadata) {
    if (!metadata.captureTime && metadata.model.empty()) return {};
    return BuildExifBlock(metadata);
}

}  // namespace

std::optional<OutputFormat> ParseOutputFormat(const std::string& text) {
    if (text == "bmp") return OutputFormat::kBmp;
    if (text == "bmp26") return OutputFormat::kBmp26;
    if (text == "png") return OutputFormat::kPng;
    if (text == "jpg" || text == "jpeg") return OutputFormat::kJpg;
    if (text == "qpx") return OutputFormat::kQpx;
    if (text == "dng") return OutputFormat::kDng;
    return std::nullopt;
}

std::optional<std::vector<OutputFormat>> ParseOutputFormats(const std::string& text) {
    std::vector<OutputFormat> formats;
    size_t start = 0;
    // For "bmp,png" start goes 0, 4, 8 and the loop ends past size 7. The <= makes an empty text
    // or a trailing comma yield one more, empty name, which is refused.
    while (start <= text.size()) {
        size_t comma = text.find(',', start);
        if (comma == std::string::npos) comma = text.size();
        auto format = ParseOutputFormat(text.substr(start, comma - start));
        if (!format) return std::nullopt;
        // Comparing extensions catches a repeated format as well as bmp next to bmp26, which would
        // write to the same path. The std::string is needed because comparing two const char*
        // would compare addresses.
        for (OutputFormat seen : formats)
            if (std::string(OutputExtension(seen)) == OutputExtension(*format)) return std::nullopt;
        formats.push_back(*format);
        start = comma + 1;
    }
    return formats;
}

const char* OutputExtension(OutputFormat format) {
    switch (format) {
        case OutputFormat::kPng:
            return ".png";
        case OutputFormat::kJpg:
            return ".jpg";
        case OutputFormat::kQpx:
            return ".qpx";
        case OutputFormat::kDng:
            return ".dng";
        // Both BMP forms land here.
        default:
            return ".bmp";
    }
}

const char* OutputFormatName(OutputFormat format) {
    switch (format) {
        case OutputFormat::kBmp26:
            return "bmp26";
        case OutputFormat::kPng:
            return "png";
        case OutputFormat::kJpg:
            return "jpg";
        case OutputFormat::kQpx:
            return "qpx";
        case OutputFormat::kDng:
            return "dng";
        default:
            return "bmp";
    }
}

std::string EnsureOutputDirectory(const std::string& directory) {
    std::error_code ec;
    std::filesystem::create_directories(directory, ec);
    // The error code is tested rather than the return value, which is false as well when the
    // directory already exists.
    if (ec) return ec.message();
    if (!std::filesystem::is_directory(directory, ec)) return "not a directory";
    return "";
}

std::string OutputPath(const std::string& directory, const std::string& baseName,
                       OutputFormat format) {
    // An empty directory means the current one and also keeps back() valid: "" gives "./name.png",
    // "out" gives "out/name.png", and "out/" gets no second slash.
    std::string path = directory.empty() ? "." : directory;
    if (path.back() != '/') path += '/';
    return path + baseName + OutputExtension(format);
}

OutputResult WritePicture(const std::string& path, const DecodedPicture& picture,
                          OutputFormat format, ExistingFilePolicy policy, DirectorySync sync,
                          const PictureWriting& writing) {
    // Declared first so that it is destroyed last, after the encoding and the write are over.
    InterruptsHeld whileWriting;
    // Checked before encoding, so a picture the policy stops costs no encoding work.
    if (auto stop = CheckExisting(path, policy)) return *stop;
    const auto modified = ModificationTime(writing.metadata);
    if (format == OutputFormat::kPng || format == OutputFormat::kJpg) {
        std::vector<uint8_t> exif = ExifFor(writing.metadata);
        auto encoded = format == OutputFormat::kPng
                           ? EncodePng(picture, exif)
                           : EncodeJpeg(picture, writing.jpegQuality, exif);
        if (!encoded)
            return {OutputResult::Kind::kFailed, path,
                    format == OutputFormat::kPng ? "PNG encoding failed" : "JPEG encoding failed"};
        // The span only borrows from `encoded`, which has to stay in scope until FromWrite has
        // computed the CRC.
        std::span<const uint8_t> parts[] = {*encoded};
        return FromWrite(path, AtomicWriteFile(path, parts, ModeFor(policy), sync, modified),
                         parts);
    }
    // Every format left except kBmp26 gets the full form, kQpx and kDng included, so those two
    // must not be passed in here.
    BmpForm form = format == OutputFormat::kBmp26 ? BmpForm::kShort26 : BmpForm::kFull78;
    const BmpFileParts bmp = BmpFileOf(picture, form);
    // Header and pixel data stay separate spans and are joined only in the file.
    std::span<const uint8_t> parts[] = {bmp.header, bmp.pixelData};
    return FromWrite(path, AtomicWriteFile(path, parts, ModeFor(policy), sync, modified), parts);
}

OutputResult WriteRawFile(const std::string& path, std::span<const uint8_t> bytes,
                          ExistingFilePolicy policy, DirectorySync sync,
                          const PictureMetadata& metadata) {
    InterruptsHeld whileWriting;
    if (auto stop = CheckExisting(path, policy)) return *stop;
    // A single span takes the bytes through the same write and CRC steps as a picture, without
    // copying them here.
    std::span<const uint8_t> parts[] = {bytes};
    return FromWrite(
        path, AtomicWriteFile(path, parts, ModeFor(policy), sync, ModificationTime(metadata)),
        parts);
}

}  // namespace velmora::cli
