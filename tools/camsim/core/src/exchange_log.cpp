/*
 * Writes log lines stamped with elapsed milliseconds and formats bytes as hex text for them.
 */
#include "camsim/exchange_log.h"

namespace velmora::camsim {

ExchangeLog::~ExchangeLog() {
    if (file_) std::fclose(file_);
}

bool ExchangeLog::Open(const std::string& path, std::string* error) {
    file_ = std::fopen(path.c_str(), "w");
    if (!file_) {
        *error = "cannot write the log file " + path;
        return false;
    }
    // Times count from the opening of the log, not from the construction of the object.
    start_ = std::chrono::steady_clock::now();
    return true;
}

void ExchangeLog::Write(const std::string& text) {
    // Without an open file logging is off, so callers need no check of their own.
    if (!file_) return;
    const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(
                        std::chrono::steady_clock::now() - start_)
                        .count();
    std::fprintf(file_, "%lld %s\n", static_cast<long long>(ms), text.c_str());
    std::fflush(file_);
}

std::string HexByte(unsigned value) {
    char text[8];
    // The mask keeps the low byte, so 0x17f gives "0x7f" and the text fits its buffer.
    std::snprintf(text, sizeof text, "0x%02x", value & 0xFFu);
    return text;
}

std::string HexBytes(const unsigned char* bytes, size_t count) {
    std::string text;
    for (size_t i = 0; i < count; ++i) {
        char part[4];
        std::snprintf(part, sizeof part, "%02x", bytes[i]);
        if (i) text += ' ';
        text += part;
    }
    return text;
}

}  // namespace velmora::camsim
