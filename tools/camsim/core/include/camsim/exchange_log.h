// --log: one line per exchange (what the host sent and what the camera did),
// so that tests can check the host's side of the conversation.
#pragma once

#include <chrono>
#include <cstdio>
#include <string>

namespace velmora::camsim {

class ExchangeLog {
  public:
    ExchangeLog() = default;
    ~ExchangeLog();
    ExchangeLog(const ExchangeLog&) = delete;
    ExchangeLog& operator=(const ExchangeLog&) = delete;

    // Opens (truncates) the log file; false with `error` filled on failure.
    bool Open(const std::string& path, std::string* error);
    // Writes "<ms since start> <text>" and flushes, so a test reads it at once.
    void Write(const std::string& text);

  private:
    std::FILE* file_ = nullptr;
    std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

// "0x7f" style and "00 1a ff" style texts for log lines.
std::string HexByte(unsigned value);
std::string HexBytes(const unsigned char* bytes, size_t count);

}  // namespace velmora::camsim
