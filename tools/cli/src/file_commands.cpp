// convert and info: native picture files without a camera.
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <set>
#include <thread>

#include "batch_conversion.h"
#include "camera_time.h"
#include "cancel_flag.h"
#include "commands.h"
#include "display_text.h"
#include "file_name_template.h"
#include "native_files.h"
#include "output_report.h"
#include "progress_bar.h"

namespace velmora::cli {
namespace {

// The arguments are checked before the offline session is opened, so a call without files ends as
// a usage error whatever the session would do.
Outcome<std::unique_ptr<SdkSession>> OpenFiles(const CliOptions& options, const char* command) {
    if (options.arguments.empty())
        return CliError{kExitUsage, std::string(command) + " needs at least one FILE"};
    return SdkSession::OpenOffline();
}

// Six significant digits, so an exposure of 1/60 s shows as 0.0166667; an absent value becomes
// null, which a reader can tell from 0.
std::string JsonNumber(const std::optional<double>& value) {
    if (!value) return "null";
    char text[32];
    std::snprintf(text, sizeof text, "%.6g", *value);
    return text;
}

// Every key is written for every file, with null where an optional value is absent, so flash_fired
// tells three cases apart. The owner is decoded from code page 932 before JsonString, which takes
// UTF-8.
std::string InfoJson(const std::string& path, const NativeFileInfo& info) {
    const PictureSummary& p = info.picture;
    return "{\"file\": " + JsonString(path) + ", \"family\": " + JsonString(info.family) +
           ", \"picture_number\": " + std::to_string(p.number) +
           ", \"width\": " + std::to_string(p.width) + ", \"height\": " + std::to_string(p.height) +
           ", \"taken\": " + (p.taken ? JsonString(FormatCameraTime(*p.taken)) : "null") +
           ", \"exposure_seconds\": " + JsonNumber(info.exposureSeconds) +
           ", \"f_number\": " + JsonNumber(info.fNumber) + ", \"flash_fired\": " +
           (info.flashFired ? (*info.flashFired ? "true" : "false") : "null") +
           ", \"thumbnail_width\": " + std::to_string(info.thumbnailWidth) +
           ", \"thumbnail_height\": " + std::to_string(info.thumbnailHeight) +
           ", \"thumbnail_intact\": " + (info.thumbnailIntact ? "true" : "false") +
           ", \"owner\": " + JsonString(Cp932ToUtf8(info.owner)) + "}";
}

// Unlike InfoJson, leaves out the lines whose optional values are absent. The owner is decoded
// first and escaped second, because TerminalText takes UTF-8.
void PrintInfo(const std::string& path, const NativeFileInfo& info) {
    const PictureSummary& p = info.picture;
    std::printf("%s:\n", TerminalText(path).c_str());
    std::printf("  family:         %s\n", info.family.c_str());
    std::printf("  picture:        %d\n", p.number);
    std::printf("  size:           %ux%u\n", p.width, p.height);
    if (p.taken) std::printf("  taken:          %s\n", FormatCameraTime(*p.taken).c_str());
    if (info.exposureSeconds) std::printf("  exposure:       %.6g s\n", *info.exposureSeconds);
    if (info.fNumber) std::printf("  f-number:       %.1f\n", *info.fNumber);
    if (info.flashFired)
        std::printf("  flash:          %s\n", *info.flashFired ? "fired" : "not fired");
    if (!info.owner.empty())
        std::printf("  owner:          %s\n", TerminalText(Cp932ToUtf8(info.owner)).c_str());
    if (info.thumbnailIntact)
        std::printf("  thumbnail:      %ux%u\n", info.thumbnailWidth, info.thumbnailHeight);
    else
        std::printf("  thumbnail:      missing or damaged\n");
}

}  // namespace

int RunInfo(const CliOptions& options) {
    auto session = OpenFiles(options, "info");
    if (auto* error = std::get_if<CliError>(&session)) return Report(*error);
    auto& sdk = *std::get<std::unique_ptr<SdkSession>>(session);
    // The array is gathered whole and printed after the loop. It starts with one character, so a
    // size above 1 means that an entry is there and a comma is due.
    std::string json = "[";
    int status = kExitOk;
    for (const auto& path : options.arguments) {
        auto file = ReadNativeFile(path);
        Outcome<NativeFileInfo> info =
            std::holds_alternative<CliError>(file)
                ? Outcome<NativeFileInfo>(std::get<CliError>(file))
                : DescribeNativeFile(sdk, path, std::get<std::vector<uint8_t>>(file));
        if (auto* error = std::get_if<CliError>(&info)) {
            // One bad file does not stop the others: the last error's status is kept, and a later
            // good file does not reset it. In JSON the failed file still gets its object, with the
            // message under "error".
            status = Report(*error);
            if (options.json)
                json += (json.size() > 1 ? ", " : "") + std::string("{\"file\": ") +
                        JsonString(path) + ", \"error\": " + JsonString(error->message) + "}";
            continue;
        }
        if (options.json) {
            json += (json.size() > 1 ? ", " : "") + InfoJson(path, std::get<NativeFileInfo>(info));
        } else {
            PrintInfo(path, std::get<NativeFileInfo>(info));
        }
    }
    if (options.json) std::printf("%s]\n", json.c_str());
    return status;
}

int RunConvert(const CliOptions& options) {
    if (std::count(options.formats.begin(), options.formats.end(), OutputFormat::kQpx))
        return Report({kExitUsage, "convert cannot write qpx"});
    if (options.arguments.empty()) return Report({kExitUsage, "convert needs at least one FILE"});
    // ExpandFileNameTemplate is called below without a time and returns nothing for a time field;
    // the dereference there relies on this check.
    if (options.nameTemplate && TemplateUsesCaptureTime(*options.nameTemplate))
        return Report({kExitUsage,
                       "convert names files without a capture time: the name template cannot use "
                       "%Y %m %d %H %M %S"});
    if (std::string problem = EnsureOutputDirectory(options.outputDirectory); !problem.empty())
        return Report({kExitOutput, options.outputDirectory + ": " + problem});
    std::vector<ConversionJob> jobs;
    std::set<std::string> names;
    // Counts from 1 by default, in the order of the arguments. Without a template the name is the
    // input's stem, so scans/A1.qpx gives A1.
    uint32_t index = options.firstIndex.value_or(1);
    for (const auto& path : options.arguments)
        jobs.push_back({path, options.nameTemplate
                                  ? *ExpandFileNameTemplate(*options.nameTemplate, index++)
                                  : std::filesystem::path(path).stem().string()});
    // The set keeps each name once: a/P1.qpx and b/P1.qpx are two jobs but one name. Too few
    // digits in a template have the same effect, as a single '%' names inputs 1 and 11 both "1".
    for (const auto& job : jobs) names.insert(job.baseName);
    // Inputs that share an output name are taken one after the other, so
    // that the later one meets the earlier one's file as it would today.
    unsigned workers = options.jobs ? options.jobs : std::thread::hardware_concurrency();
    if (names.size() != jobs.size()) workers = 1;

    OutputReport report(options);
    ProgressBar bar(stderr, !options.quiet && !options.jsonProgress && ::isatty(STDERR_FILENO));
    int status = kExitOk;
    // The result says whether to go on. A failed input sets status and the rest continue, except
    // after an interrupt, while a failed output stops the run. It changes status, report and bar
    // without a lock, so calls must not overlap.
    auto deliver = [&](size_t i, const ConversionOutcome& outcome) {
        report.StartInput(jobs[i].path);
        bar.StartItem(std::filesystem::path(jobs[i].path).filename().string(),
                      static_cast<int>(i + 1), static_cast<int>(jobs.size()));
        bar.FinishItem();
        if (outcome.error) {
            status = report.Error(*outcome.error);
            return outcome.error->exitStatus != kExitInterrupted;
        }
        if (outcome.dataEndedEarly) ReportWarning(jobs[i].path + ": the picture data ended early");
        for (const auto& [format, written] : outcome.files)
            if (int result = report.File(written, format); result != kExitOk) {
                status = result;
                return false;
            }
        return true;
    };
    // An error from ConvertFiles itself takes the place of a status set by deliver.
    if (auto error = ConvertFiles(options, jobs, workers, deliver)) return Report(*error);
    return status;
}

}  // namespace velmora::cli
