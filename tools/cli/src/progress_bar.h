// A one-line progress display on a terminal: percent, bytes, rate and time
// left for the current picture, and the position in the whole run.
#pragma once

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <string>

namespace velmora::cli {

class ProgressBar {
  public:
    // Draws only when `enabled` (standard error is a terminal, not --quiet).
    ProgressBar(std::FILE* out, bool enabled) : out_(out), enabled_(enabled) {}

    void StartItem(const std::string& label, int position, int total);
    // `percent` 0..100 as the SDK reports it; `bytes` and `totalBytes` 0
    // when unknown.
    void Update(int percent, uint64_t bytes, uint64_t totalBytes);
    void FinishItem();

    // The text of one update, for tests and for drawing.
    static std::string Format(const std::string& label, int position, int total, int percent,
                              uint64_t bytes, uint64_t totalBytes, double seconds);

  private:
    std::FILE* out_;
    bool enabled_;
    std::string label_;
    int position_ = 0;
    int total_ = 0;
    std::chrono::steady_clock::time_point start_;
};

}  // namespace velmora::cli
