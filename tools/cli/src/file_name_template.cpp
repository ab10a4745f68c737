/*
 * Fills the '%' places of file name templates with digits and tells how large an index they can
 * show.
 */
#include "file_name_template.h"

#include <algorithm>

namespace velmora::cli {

std::string ExpandFileNameTemplate(const std::string& pattern, uint32_t index) {
    std::string name = pattern;
    uint32_t rest = index;
    // Runs from the right, so missing digits become zeros and surplus high ones are dropped: "p%%"
    // with 123 gives "p23".
    for (auto it = name.rbegin(); it != name.rend(); ++it) {
        if (*it != '%') continue;
        *it = static_cast<char>('0' + rest % 10);
        rest /= 10;
    }
    return name;
}

uint64_t LargestTemplateIndex(const std::string& pattern) {
    auto digits = std::count(pattern.begin(), pattern.end(), '%');
    if (digits == 0) return 1;
    uint64_t largest = 1;
    // Stops at 10^19, the largest power of ten that 64 bits hold.
    for (long i = 0; i < std::min<long>(digits, 19); ++i) largest *= 10;
    return largest - 1;
}

}  // namespace velmora::cli
