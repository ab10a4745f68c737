/*
 * Expands file name templates and works out what they can show. Each walk over a pattern asks
 * IsTimeField which '%' begins a time field, so counting and expanding agree on the digits. The
 * field letter wins over the digit: "%%d" is one digit followed by the day.
 */
#include "file_name_template.h"

#include <algorithm>
#include <cstdio>
#include <string_view>

namespace velmora::cli {
namespace {

constexpr std::string_view kTimeFields = "YmdHMS";

bool IsTimeField(const std::string& pattern, size_t at) {
    return pattern[at] == '%' && at + 1 < pattern.size() &&
           kTimeFields.find(pattern[at + 1]) != std::string_view::npos;
}

long DigitCount(const std::string& pattern) {
    long digits = 0;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (IsTimeField(pattern, i))
            ++i;
        else if (pattern[i] == '%')
            ++digits;
    }
    return digits;
}

std::string TimeField(char field, const CameraTime& time) {
    const int value = field == 'Y'   ? time.year
                      : field == 'm' ? time.month
                      : field == 'd' ? time.day
                      : field == 'H' ? time.hour
                      : field == 'M' ? time.minute
                                     : time.second;
    char text[16];
    std::snprintf(text, sizeof text, "%0*d", field == 'Y' ? 4 : 2, value);
    return text;
}

}  // namespace

bool TemplateUsesCaptureTime(const std::string& pattern) {
    for (size_t i = 0; i < pattern.size(); ++i)
        if (IsTimeField(pattern, i)) return true;
    return false;
}

std::optional<std::string> ExpandFileNameTemplate(const std::string& pattern, uint32_t index,
                                                  const std::optional<CameraTime>& taken) {
    // Digits are filled from the lowest, so count them first.
    long digitsLeft = DigitCount(pattern);
    std::string name;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (IsTimeField(pattern, i)) {
            if (!taken) return std::nullopt;
            name += TimeField(pattern[++i], *taken);
        } else if (pattern[i] == '%') {
            uint32_t digit = index;
            // With "vlm%%%%" and 42, dividing three times gives 0, twice 0, once 4 and not at all
            // 2, hence "vlm0042". Higher digits that do not fit are dropped, so 12345 gives
            // "vlm2345".
            for (long k = 1; k < digitsLeft; ++k) digit /= 10;
            name += static_cast<char>('0' + digit % 10);
            --digitsLeft;
        } else {
            name += pattern[i];
        }
    }
    return name;
}

uint64_t LargestTemplateIndex(const std::string& pattern) {
    long digits = DigitCount(pattern);
    if (digits == 0) return 1;
    uint64_t largest = 1;
    // Stops at 19 factors, as 10^20 does not fit in 64 bits; four digits give 10000 - 1 = 9999.
    for (long i = 0; i < std::min<long>(digits, 19); ++i) largest *= 10;
    return largest - 1;
}

}  // namespace velmora::cli
