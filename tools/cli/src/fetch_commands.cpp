// get and thumbs: pictures from the camera into files.
#include <unistd.h>

#include <cstdio>

#include "cancel_flag.h"
#include "commands.h"
#include "file_name_template.h"
#include "picture_range.h"
#include "progress_bar.h"

namespace velmora::cli {
namespace {

constexpr const char* kDefaultTemplate = "vlm%%%%";
constexpr const char* kDefaultThumbnailTemplate = "vlm%%%%-thumb";

// Reports the outcome of one file; returns the exit status it means.
int ReportOutput(const CliOptions& options, const OutputResult& result) {
    switch (result.kind) {
        case OutputResult::Kind::kWritten:
            if (!options.quiet) std::printf("%s\n", result.path.c_str());
            return kExitOk;
        case OutputResult::Kind::kSkipped:
            if (!options.quiet) std::printf("%s (exists, skipped)\n", result.path.c_str());
            return kExitOk;
        default:
            return Report({kExitOutput, result.path + ": " + result.error});
    }
}

}  // namespace

int RunFetch(const CliOptions& options, CameraSource& camera, bool thumbnails) {
    if (thumbnails && options.format == OutputFormat::kQpx)
        return Report({kExitUsage, "thumbs cannot be written as qpx"});
    auto count = camera.PictureCount();
    if (auto* error = std::get_if<CliError>(&count)) return Report(*error);
    auto range = ParsePictureRange(options.arguments[0], std::get<int>(count));
    if (auto* error = std::get_if<RangeError>(&range)) return Report({kExitUsage, error->message});
    const auto& pictures = std::get<std::vector<int>>(range);
    if (std::string problem = EnsureOutputDirectory(options.outputDirectory); !problem.empty())
        return Report({kExitOutput, options.outputDirectory + ": " + problem});

    ProgressBar bar(stderr, !options.quiet && ::isatty(STDERR_FILENO));
    std::string pattern =
        options.nameTemplate.value_or(thumbnails ? kDefaultThumbnailTemplate : kDefaultTemplate);
    uint32_t index = options.firstIndex.value_or(0);
    int position = 0;
    for (int number : pictures) {
        if (Interrupted()) return Report({kExitInterrupted, "interrupted"});
        ++position;
        uint32_t nameIndex = options.firstIndex ? index++ : static_cast<uint32_t>(number);
        std::string path = OutputPath(options.outputDirectory,
                                      ExpandFileNameTemplate(pattern, nameIndex), options.format);
        if (options.existing == ExistingFilePolicy::kSkip && ::access(path.c_str(), F_OK) == 0) {
            ReportOutput(options, {OutputResult::Kind::kSkipped, path, ""});
            continue;
        }
        bar.StartItem((thumbnails ? "thumbnail " : "picture ") + std::to_string(number), position,
                      static_cast<int>(pictures.size()));
        TransferProgress progress{[&](int percent, uint64_t bytes, uint64_t total) {
            bar.Update(percent, bytes, total);
            return !Interrupted();
        }};
        Outcome<std::vector<uint8_t>> fetched =
            thumbnails ? camera.FetchThumbnail(number, options.render)
            : options.format == OutputFormat::kQpx
                ? camera.FetchNativeFile(number, progress)
                : camera.FetchPicture(number, options.render, progress);
        bar.FinishItem();
        if (auto* error = std::get_if<CliError>(&fetched)) return Report(*error);
        const auto& bytes = std::get<std::vector<uint8_t>>(fetched);
        OutputResult written =
            options.format == OutputFormat::kQpx
                ? WriteRawFile(path, bytes, options.existing)
                : WritePictureBlock(path, bytes, options.format, options.existing);
        if (int status = ReportOutput(options, written); status != kExitOk) return status;
    }
    return kExitOk;
}

}  // namespace velmora::cli
