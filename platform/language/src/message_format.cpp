/*
 * Fills the conversions of a format from a list of arguments in one pass from left to right.
 * FormatMessageText reads flags, width and letter into a Conversion, Number makes the digits and
 * Padded applies the width. Argument texts go straight to the output and are not scanned again.
 */
#include "velmora/message_format.h"

#include <algorithm>

namespace velmora {
namespace {

struct Conversion {
    bool leftAlign = false;
    bool zeroPad = false;
    size_t width = 0;
    char kind = 0;
};

std::string Number(int64_t value) {
    std::string text;
    // Negated as unsigned, since negating INT64_MIN as a signed value would overflow.
    uint64_t magnitude =
        value < 0 ? 0 - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
    do {
        text.insert(text.begin(), static_cast<char>('0' + magnitude % 10));
        magnitude /= 10;
    } while (magnitude != 0);
    return value < 0 ? "-" + text : text;
}

std::string Padded(const Conversion& conversion, std::string text) {
    if (text.size() >= conversion.width) return text;
    size_t fill = conversion.width - text.size();
    if (conversion.leftAlign) return text + std::string(fill, ' ');
    if (conversion.zeroPad && conversion.kind == 'd') {
        // Zeros go between sign and digits: -7 at width 4 becomes "-007".
        size_t sign = !text.empty() && text[0] == '-' ? 1 : 0;
        return text.insert(sign, fill, '0');
    }
    return std::string(fill, ' ') + text;
}

}  // namespace

std::string FormatMessageText(std::string_view format, std::initializer_list<MessageArg> args) {
    std::string out;
    const MessageArg* next = args.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] != '%') {
            out += format[i];
            continue;
        }
        size_t start = i++;
        Conversion conversion;
        for (; i < format.size() && (format[i] == '-' || format[i] == '0'); ++i) {
            (format[i] == '-' ? conversion.leftAlign : conversion.zeroPad) = true;
        }
        for (; i < format.size() && format[i] >= '0' && format[i] <= '9'; ++i) {
            // Capped after each digit, so a long run of digits can neither overflow the width nor
            // demand a huge text.
            conversion.width = std::min<size_t>(conversion.width * 10 + (format[i] - '0'), 4096);
        }
        // Only a directly doubled sign counts; "%5%" falls through to the next branch and stays as
        // it is.
        if (i < format.size() && format[i] == '%' && i == start + 1) {
            out += '%';
            continue;
        }
        if (i >= format.size() ||
            std::string_view("sd").find(format[i]) == std::string_view::npos) {
            // Not a conversion: the text stays as it is.
            out += format.substr(start, i - start + (i < format.size() ? 1 : 0));
            continue;
        }
        conversion.kind = format[i];
        // With no argument left, the conversion adds nothing, not even its padding.
        if (next == args.end()) continue;
        const MessageArg& arg = *next++;
        out += Padded(conversion, arg.isText() ? std::string(arg.text()) : Number(arg.number()));
    }
    return out;
}

}  // namespace velmora
