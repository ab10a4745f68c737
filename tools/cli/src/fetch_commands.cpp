// get and thumbs: pictures from the camera into files.
#include <unistd.h>

#include <algorithm>
#include <cstdio>

#include "cancel_flag.h"
#include "commands.h"
#include "default_names.h"
#include "file_name_template.h"
#include "hook_runner.h"
#include "json_progress.h"
#include "output_report.h"
#include "picture_range.h"
#include "progress_bar.h"

namespace velmora::cli {

namespace {

// The pictures (or their thumbnails) into files, one after the other.
int FetchPictures(const CliOptions& options, CameraSource& camera, const std::vector<int>& pictures,
                  bool thumbnails, OutputReport& report, ProgressBar& bar) {
    std::string pattern =
        options.nameTemplate.value_or(thumbnails ? kDefaultThumbnailTemplate : kDefaultTemplate);
    uint32_t index = options.firstIndex.value_or(0);
    int position = 0;
    for (int number : pictures) {
        if (Interrupted()) return report.Error({kExitInterrupted, "interrupted"});
        ++position;
        report.StartPicture(number);
        JsonProgress* json = RunJsonProgress();
        if (json) json->Picture(number, thumbnails, position, static_cast<int>(pictures.size()));
        uint32_t nameIndex = options.firstIndex ? index++ : static_cast<uint32_t>(number);
        std::string base = ExpandFileNameTemplate(pattern, nameIndex);
        std::vector<OutputFormat> pending;
        for (OutputFormat format : options.formats) {
            std::string path = OutputPath(options.outputDirectory, base, format);
            if (options.existing == ExistingFilePolicy::kSkip && ::access(path.c_str(), F_OK) == 0)
                report.File({OutputResult::Kind::kSkipped, path, ""}, format);
            else
                pending.push_back(format);
        }
        if (pending.empty()) continue;
        bool needNative = std::count(pending.begin(), pending.end(), OutputFormat::kQpx) > 0;
        bool needPicture = pending.size() > (needNative ? 1u : 0u);

        std::string label = (thumbnails ? "thumbnail " : "picture ") + std::to_string(number);
        TransferProgress progress{[&](int percent, uint64_t bytes, uint64_t total) {
            bar.Update(percent, bytes, total);
            if (json) json->Progress(percent, bytes, total);
            return !Interrupted();
        }};
        // Everything is fetched before anything is written, so a failure
        // leaves no file of this picture behind.
        std::vector<uint8_t> native, block;
        if (needNative) {
            bar.StartItem(label + " (native file)", position, static_cast<int>(pictures.size()));
            auto fetched = camera.FetchNativeFile(number, progress);
            bar.FinishItem();
            if (auto* error = std::get_if<CliError>(&fetched)) return report.Error(*error);
            native = std::move(std::get<std::vector<uint8_t>>(fetched));
        }
        if (needPicture && needNative) {
            // One transfer per picture: the other formats come from the
            // native file that has just arrived.
            auto decoded = camera.DecodeNativeFile(number, native, options.render);
            if (auto* error = std::get_if<CliError>(&decoded)) return report.Error(*error);
            block = std::move(std::get<std::vector<uint8_t>>(decoded));
        } else if (needPicture) {
            bar.StartItem(label, position, static_cast<int>(pictures.size()));
            auto fetched = thumbnails ? camera.FetchThumbnail(number, options.render)
                                      : camera.FetchPicture(number, options.render, progress);
            bar.FinishItem();
            if (auto* error = std::get_if<CliError>(&fetched)) return report.Error(*error);
            block = std::move(std::get<std::vector<uint8_t>>(fetched));
        }
        std::vector<WrittenFile> hookFiles;
        for (OutputFormat format : pending) {
            std::string path = OutputPath(options.outputDirectory, base, format);
            OutputResult written = format == OutputFormat::kQpx
                                       ? WriteRawFile(path, native, options.existing)
                                       : WritePictureBlock(path, block, format, options.existing);
            if (int status = report.File(written, format); status != kExitOk) return status;
            if (written.kind == OutputResult::Kind::kWritten) hookFiles.push_back({path, format});
        }
        if (int status = RunPictureHooks(options, camera, number, hookFiles); status != kExitOk)
            return status;
    }
    return kExitOk;
}

// get --thumbs: the thumbnails under their own names, in the pictures'
// formats other than the native file (BMP when none is left).
CliOptions ThumbnailOptions(const CliOptions& options) {
    CliOptions thumbs = options;
    thumbs.nameTemplate.reset();
    thumbs.formats.clear();
    for (OutputFormat format : options.formats)
        if (format != OutputFormat::kQpx) thumbs.formats.push_back(format);
    if (thumbs.formats.empty()) thumbs.formats.push_back(OutputFormat::kBmp);
    return thumbs;
}

}  // namespace

int RunFetch(const CliOptions& options, CameraSource& camera, bool thumbnails) {
    auto count = camera.PictureCount();
    if (auto* error = std::get_if<CliError>(&count)) return Report(*error);
    auto range = ParsePictureRange(options.arguments[0], std::get<int>(count));
    if (auto* error = std::get_if<RangeError>(&range)) return Report({kExitUsage, error->message});
    const auto& pictures = std::get<std::vector<int>>(range);
    if (std::string problem = EnsureOutputDirectory(options.outputDirectory); !problem.empty())
        return Report({kExitOutput, options.outputDirectory + ": " + problem});

    OutputReport report(options);
    ProgressBar bar(stderr, !options.quiet && !options.jsonProgress && ::isatty(STDERR_FILENO));
    int status = FetchPictures(options, camera, pictures, thumbnails, report, bar);
    // The same camera session goes on with the thumbnails.
    if (status == kExitOk && !thumbnails && options.thumbnails)
        status = FetchPictures(ThumbnailOptions(options), camera, pictures, true, report, bar);
    return status;
}

}  // namespace velmora::cli
