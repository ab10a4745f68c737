/*
 * Reports a run as a stream of JSON objects, one per line. The event methods build their own
 * fields and pass them to Line, which adds the event name, writes and flushes. Picture sets the
 * current number, which later progress, file, error and warning events carry until End clears it.
 */
#include "json_progress.h"

#include <sys/stat.h>

#include <algorithm>

#include "display_text.h"

namespace velmora::cli {
namespace {

// Not owned: whoever registers an object must clear it before the object goes away, and callers
// must expect null while none is set.
JsonProgress* g_runProgress = nullptr;

// The size comes from the file system, so the file must be in place before its event is written.
// If stat fails, the field becomes a JSON null and the line stays valid.
std::string FileBytes(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? std::to_string(info.st_size) : "null";
}

}  // namespace

JsonProgress* RunJsonProgress() {
    return g_runProgress;
}

void SetRunJsonProgress(JsonProgress* progress) {
    g_runProgress = progress;
}

// `fields` follows the event name directly, so it must be empty or begin with a comma, and its
// values must already be JSON.
void JsonProgress::Line(const std::string& event, const std::string& fields) {
    std::string line = "{\"event\": " + JsonString(event) + fields + "}\n";
    std::fputs(line.c_str(), out_);
    // Flushed after each line, so a program reading through a pipe sees the event at once instead
    // of when the buffer fills.
    std::fflush(out_);
}

// Gives nothing while no picture is current, so an error before the first picture has no "number"
// field.
std::string JsonProgress::PictureField() const {
    return picture_ ? ", \"number\": " + std::to_string(*picture_) : "";
}

void JsonProgress::Start(const std::string& command, const std::vector<std::string>& arguments) {
    std::string list;
    for (const auto& argument : arguments)
        list += (list.empty() ? "" : ", ") + JsonString(argument);
    Line("start", ", \"command\": " + JsonString(command) + ", \"arguments\": [" + list +
                      "], \"version\": 1");
}

void JsonProgress::Picture(int number, bool thumbnail, int position, int total) {
    picture_ = number;
    // A clamped percentage is never -1, so the first report for each picture is written even when
    // it is 0.
    lastPercent_ = -1;
    Line("picture", PictureField() +
                        ", \"kind\": " + JsonString(thumbnail ? "thumbnail" : "picture") +
                        ", \"position\": " + std::to_string(position) +
                        ", \"total\": " + std::to_string(total));
}

void JsonProgress::Progress(int percent, uint64_t bytes, uint64_t totalBytes) {
    percent = std::clamp(percent, 0, 100);
    // Only a change of whole percent writes a line: 41, 41, 42 gives two, even if the byte count
    // grew in between.
    if (percent == lastPercent_) return;
    lastPercent_ = percent;
    Line("progress", PictureField() + ", \"percent\": " + std::to_string(percent) +
                         ", \"bytes\": " + std::to_string(bytes) +
                         ", \"total_bytes\": " + std::to_string(totalBytes));
}

void JsonProgress::File(const std::string& path, const std::string& format, bool skipped) {
    // A skipped file still gets its event but is left out of the total that End reports.
    if (!skipped) ++files_;
    Line("file", PictureField() + ", \"path\": " + JsonString(path) +
                     ", \"format\": " + JsonString(format) + ", \"bytes\": " + FileBytes(path) +
                     ", \"skipped\": " + (skipped ? "true" : "false"));
}

void JsonProgress::Error(const std::string& message, int exitStatus) {
    Line("error", PictureField() + ", \"message\": " + JsonString(message) +
                      ", \"exit_status\": " + std::to_string(exitStatus));
}

void JsonProgress::Warning(const std::string& message) {
    Line("warning", PictureField() + ", \"message\": " + JsonString(message));
}

void JsonProgress::End(int exitStatus) {
    picture_.reset();
    char seconds[32];
    // The steady clock keeps a change of the system time out of the duration, which is written
    // with three decimals, as in 1.500.
    std::snprintf(seconds, sizeof seconds, "%.3f",
                  std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count());
    Line("end", ", \"exit_status\": " + std::to_string(exitStatus) +
                    ", \"files\": " + std::to_string(files_) + ", \"seconds\": " + seconds);
}

}  // namespace velmora::cli
