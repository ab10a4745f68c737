#include "picture_range.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <sstream>

namespace velmora::cli {
namespace {

bool ParseNumber(const std::string& text, int* value) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return ec == std::errc() && end == text.data() + text.size() && *value > 0;
}

}  // namespace

std::variant<std::vector<int>, RangeError> ParsePictureRange(const std::string& text,
                                                             int pictureCount) {
    if (text == "all") {
        std::vector<int> all(static_cast<size_t>(std::max(pictureCount, 0)));
        for (int i = 0; i < pictureCount; ++i) all[static_cast<size_t>(i)] = i + 1;
        return all;
    }
    std::set<int> chosen;
    std::stringstream items(text);
    std::string item;
    bool any = false;
    while (std::getline(items, item, ',')) {
        any = true;
        int first = 0, last = 0;
        auto dash = item.find('-');
        bool ok = dash == std::string::npos ? ParseNumber(item, &first) && (last = first, true)
                                            : ParseNumber(item.substr(0, dash), &first) &&
                                                  ParseNumber(item.substr(dash + 1), &last);
        if (!ok)
            return RangeError{"bad picture range '" + item + "' (use all, N, N-M or a comma list)"};
        if (first > last) return RangeError{"picture range '" + item + "' runs backwards"};
        if (last > pictureCount)
            return RangeError{"picture " + std::to_string(last) +
                              " does not exist (the camera holds " + std::to_string(pictureCount) +
                              ")"};
        for (int n = first; n <= last; ++n) chosen.insert(n);
    }
    if (!any || text.back() == ',') return RangeError{"bad picture range '" + text + "'"};
    return std::vector<int>(chosen.begin(), chosen.end());
}

}  // namespace velmora::cli
