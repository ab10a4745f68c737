// --progress=json: the run as one JSON object per line on standard error,
// each line flushed as it is written, for programs that drive the tool.
// Every object has "event":
//   start     "command", "arguments" (array of strings), "version" (1)
//   picture   "number", "kind" ("picture" or "thumbnail"), "position", "total"
//   progress  "number", "percent" (0..100), "bytes", "total_bytes" (0 when unknown)
//   file      "path", "format", "bytes", "skipped" (and "number" within a picture)
//   error     "message", "exit_status" (and "number" within a picture)
//   warning   "message" (and "number" within a picture)
//   end       "exit_status", "files" (written), "seconds"
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace velmora::cli {

class JsonProgress {
  public:
    explicit JsonProgress(std::FILE* out) : out_(out) {}

    void Start(const std::string& command, const std::vector<std::string>& arguments);
    void Picture(int number, bool thumbnail, int position, int total);
    // Only a change of percent is a new line.
    void Progress(int percent, uint64_t bytes, uint64_t totalBytes);
    void File(const std::string& path, const std::string& format, bool skipped);
    void Error(const std::string& message, int exitStatus);
    void Warning(const std::string& message);
    void End(int exitStatus);

  private:
    void Line(const std::string& event, const std::string& fields);
    std::string PictureField() const;

    std::FILE* out_;
    std::optional<int> picture_;
    int lastPercent_ = -1;
    int files_ = 0;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// The run's JSON progress while --progress=json has set one, else nullptr.
JsonProgress* RunJsonProgress();
void SetRunJsonProgress(JsonProgress* progress);

}  // namespace velmora::cli
