/*
 * Turns selection text into picture numbers. ParseSpans does the syntax for both entry points:
 * CheckPictureRange keeps only its error, while ParsePictureRange goes on to test the spans
 * against the camera's count and expands them. Both handle "all" before calling it.
 */
#include "picture_range.h"

#include <algorithm>
#include <charconv>
#include <set>
#include <sstream>

namespace velmora::cli {
namespace {

// from_chars reports overflow through ec and stops at the first foreign character, so the end test
// refuses "12x"; zero and negatives fail the last test.
bool ParseNumber(const std::string& text, int* value) {
    if (text.empty()) return false;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value);
    return ec == std::errc() && end == text.data() + text.size() && *value > 0;
}

struct Span {
    int first, last;
};

// The spans the text names, or the reason it names none; "all" is handled
// by the callers.
std::variant<std::vector<Span>, RangeError> ParseSpans(const std::string& text) {
    // getline yields no item after a final comma, so "1," would pass as "1" without this test. An
    // empty item inside, as in "1,,2", fails in ParseNumber.
    if (text.empty() || text.back() == ',') return RangeError{"bad picture range '" + text + "'"};
    std::vector<Span> spans;
    std::stringstream items(text);
    std::string item;
    while (std::getline(items, item, ',')) {
        Span span{};
        // Splitting at the first dash leaves "2-3" as the second half of "1-2-3", which
        // ParseNumber refuses; "-3" has an empty first half.
        auto dash = item.find('-');
        bool ok = dash == std::string::npos
                      ? ParseNumber(item, &span.first) && (span.last = span.first, true)
                      : ParseNumber(item.substr(0, dash), &span.first) &&
                            ParseNumber(item.substr(dash + 1), &span.last);
        if (!ok)
            return RangeError{"bad picture range '" + item + "' (use all, N, N-M or a comma list)"};
        if (span.first > span.last)
            return RangeError{"picture range '" + item + "' runs backwards"};
        spans.push_back(span);
    }
    return spans;
}

}  // namespace

std::optional<int> ParsePictureNumber(const std::string& text) {
    int number = 0;
    // The upper limit lets callers narrow the number to the SDK's SHORT without loss.
    if (!ParseNumber(text, &number) || number > 32767) return std::nullopt;
    return number;
}

std::optional<RangeError> CheckPictureRange(const std::string& text) {
    if (text == "all") return std::nullopt;
    auto spans = ParseSpans(text);
    if (auto* error = std::get_if<RangeError>(&spans)) return *error;
    return std::nullopt;
}

std::variant<std::vector<int>, RangeError> ParsePictureRange(const std::string& text,
                                                             int pictureCount) {
    if (text == "all") {
        std::vector<int> all(static_cast<size_t>(std::max(pictureCount, 0)));
        for (int i = 0; i < pictureCount; ++i) all[static_cast<size_t>(i)] = i + 1;
        return all;
    }
    auto spans = ParseSpans(text);
    if (auto* error = std::get_if<RangeError>(&spans)) return *error;
    // The set sorts and removes duplicates: "5,1-3,2" gives 1, 2, 3, 5.
    std::set<int> chosen;
    for (const Span& span : std::get<std::vector<Span>>(spans)) {
        // Tested before expanding, so a span such as 1-2000000000 is refused without filling the
        // set.
        if (span.last > pictureCount)
            return RangeError{"picture " + std::to_string(span.last) +
                              " does not exist (the camera holds " + std::to_string(pictureCount) +
                              ")"};
        for (int n = span.first; n <= span.last; ++n) chosen.insert(n);
    }
    return std::vector<int>(chosen.begin(), chosen.end());
}

}  // namespace velmora::cli
