/*
 * Collects the results of a run as JSON text and prints it from the destructor, or without --json
 * hands each result straight to ReportOutput. StartPicture or StartInput opens an entry, File and
 * Error add to it, and the next start or the destructor closes it. Written and skipped files also
 * go to the run's JSON progress, with or without --json.
 */
#include "output_report.h"

#include <sys/stat.h>

#include <cstdio>

#include "commands.h"
#include "display_text.h"
#include "json_progress.h"

namespace velmora::cli {
namespace {

std::string FileSize(const std::string& path) {
    // The size is read back from disk, so a skipped file shows the size of the one already there.
    // An unquoted null keeps the JSON valid when stat fails.
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? std::to_string(info.st_size) : "null";
}

}  // namespace

OutputReport::~OutputReport() {
    if (!options_.json) return;
    CloseEntry();
    std::printf("[%s]\n", json_.c_str());
}

void OutputReport::StartPicture(int number) {
    CloseEntry();
    entry_ = "\"number\": " + std::to_string(number);
    open_ = true;
}

void OutputReport::StartInput(const std::string& path) {
    CloseEntry();
    entry_ = "\"input\": " + JsonString(path);
    open_ = true;
}

int OutputReport::File(const OutputResult& result, OutputFormat format) {
    JsonProgress* progress = RunJsonProgress();
    if (progress && (result.kind == OutputResult::Kind::kWritten ||
                     result.kind == OutputResult::Kind::kSkipped))
        progress->File(result.path, OutputFormatName(format),
                       result.kind == OutputResult::Kind::kSkipped);
    if (!options_.json) return ReportOutput(options_, result);
    // kExists and kFailed become the entry's error and add nothing to its file list.
    if (result.kind != OutputResult::Kind::kWritten && result.kind != OutputResult::Kind::kSkipped)
        return Error({kExitOutput, result.path + ": " + result.error});
    files_ += std::string(files_.empty() ? "" : ", ") + "{\"path\": " + JsonString(result.path) +
              ", \"format\": " + JsonString(OutputFormatName(format)) +
              ", \"bytes\": " + FileSize(result.path) +
              ", \"skipped\": " + (result.kind == OutputResult::Kind::kSkipped ? "true" : "false") +
              "}";
    return kExitOk;
}

int OutputReport::Error(const CliError& error) {
    // With no entry open the message goes only to Report, and the array can end up as [].
    if (options_.json && open_) entry_ += ", \"error\": " + JsonString(error.message);
    return Report(error);
}

void OutputReport::CloseEntry() {
    // Lets the first start and a run without pictures close nothing.
    if (!open_) return;
    json_ +=
        std::string(json_.empty() ? "" : ", ") + "{" + entry_ + ", \"files\": [" + files_ + "]}";
    entry_.clear();
    files_.clear();
    open_ = false;
}

}  // namespace velmora::cli
