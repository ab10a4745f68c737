/*
 * Draws one terminal line and redraws it in place. StartItem stores the label, position and start
 * time and draws an empty bar; Update measures the time since then and prints what Format builds;
 * FinishItem erases the line. Format depends on its arguments alone, so it can be checked without
 * a terminal.
 */
#include "progress_bar.h"

#include <algorithm>
#include <cinttypes>

#include "display_text.h"

namespace velmora::cli {
namespace {

// Units are powers of 1024: 1536 bytes give "1.5 KiB".
std::string HumanBytes(double bytes) {
    char text[32];
    if (bytes >= 1024.0 * 1024.0)
        std::snprintf(text, sizeof text, "%.1f MiB", bytes / (1024.0 * 1024.0));
    else if (bytes >= 1024.0)
        std::snprintf(text, sizeof text, "%.1f KiB", bytes / 1024.0);
    else
        std::snprintf(text, sizeof text, "%.0f B", bytes);
    return text;
}

}  // namespace

std::string ProgressBar::Format(const std::string& label, int position, int total, int percent,
                                uint64_t bytes, uint64_t totalBytes, double seconds) {
    constexpr int kWidth = 24;
    percent = std::clamp(percent, 0, 100);
    // Rounds down, so the bar is full only at 100: 50 percent fills 12 cells, 99 percent fills 23.
    int filled = percent * kWidth / 100;
    std::string bar(static_cast<size_t>(filled), '#');
    bar.append(static_cast<size_t>(kWidth - filled), '-');
    char head[96];
    // snprintf cuts the text to 95 characters, so a very long label pushes out the bar and
    // percentage.
    std::snprintf(head, sizeof head, "[%d/%d] %s [%s] %3d%%", position, total, label.c_str(),
                  bar.c_str(), percent);
    std::string text = head;
    if (totalBytes > 0) {
        text += "  " + HumanBytes(static_cast<double>(bytes)) + " / " +
                HumanBytes(static_cast<double>(totalBytes));
        // The rate is left out during the first 0.2 seconds, when it would jump about, and at zero
        // bytes, which would make the division below one by zero.
        if (seconds > 0.2 && bytes > 0) {
            double rate = static_cast<double>(bytes) / seconds;
            // min keeps the unsigned subtraction from wrapping when more bytes than expected
            // arrive. With 512 KiB of 2 MiB after 4 seconds, the rate is 128 KiB/s and "0:12 left"
            // is shown.
            double left = static_cast<double>(totalBytes - std::min(bytes, totalBytes)) / rate;
            char tail[64];
            std::snprintf(tail, sizeof tail, "  %s/s  %d:%02d left", HumanBytes(rate).c_str(),
                          static_cast<int>(left) / 60, static_cast<int>(left) % 60);
            text += tail;
        }
    }
    return text;
}

void ProgressBar::StartItem(const std::string& label, int position, int total) {
    label_ = TerminalText(label);  // a file name can hold anything
    position_ = position;
    total_ = total;
    start_ = std::chrono::steady_clock::now();
    Update(0, 0, 0);
}

void ProgressBar::Update(int percent, uint64_t bytes, uint64_t totalBytes) {
    if (!enabled_) return;
    double seconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start_).count();
    std::string line = Format(label_, position_, total_, percent, bytes, totalBytes, seconds);
    // The carriage return goes back to the line's start, and the escape sequence erases what a
    // longer previous text left behind.
    std::fprintf(out_, "\r%s\x1b[K", line.c_str());
    std::fflush(out_);
}

void ProgressBar::FinishItem() {
    if (!enabled_) return;
    std::fprintf(out_, "\r\x1b[K");
    std::fflush(out_);
}

}  // namespace velmora::cli
