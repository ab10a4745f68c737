/*
 * Rewrites bytes and UTF-8 text into forms fit for printing. Texts in code page 932 go through
 * Cp932ToUtf8 first, and its result is then handed to TerminalText or JsonString. Those two walk
 * the text byte by byte and share the test for C1 characters. Bytes that need no escape are copied
 * as they are, so longer UTF-8 sequences come through whole.
 */
#include "display_text.h"

#include <iconv.h>

#include <cerrno>
#include <cstdio>
#include <vector>

namespace velmora::cli {

// Without a converter for this pair of encodings the bytes come back unchanged.
std::string Cp932ToUtf8(const std::string& bytes) {
    iconv_t cd = iconv_open("UTF-8", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1)) return bytes;
    std::string out;
    std::vector<char> input(bytes.begin(), bytes.end());
    char* in = input.data();
    size_t inLeft = input.size();
    char buffer[256];
    while (inLeft > 0) {
        char* outPtr = buffer;
        size_t outLeft = sizeof buffer;
        // A full buffer ends the call with E2BIG. That is no failure: `in` and `inLeft` have moved
        // on, and the next pass continues from there.
        size_t rc = iconv(cd, &in, &inLeft, &outPtr, &outLeft);
        out.append(buffer, static_cast<size_t>(outPtr - buffer));
        // A lead byte cut off at the end of the text also lands here, so "A\x81" gives "A" and one
        // U+FFFD.
        if (rc == static_cast<size_t>(-1) && errno != E2BIG) {
            out += "\xEF\xBF\xBD";  // skip one undecodable byte
            ++in;
            --inLeft;
            // Resets the conversion state, so that decoding starts afresh after the skipped byte.
            iconv(cd, nullptr, nullptr, nullptr, nullptr);
        }
    }
    iconv_close(cd);
    return out;
}

namespace {

// C1 control characters are U+0080..U+009F: 0xC2 0x80..0x9F in UTF-8.
bool IsC1At(const std::string& utf8, size_t i) {
    // In valid UTF-8, 0xC2 occurs only as a lead byte, so this cannot match inside a longer
    // sequence.
    return static_cast<unsigned char>(utf8[i]) == 0xC2 && i + 1 < utf8.size() &&
           static_cast<unsigned char>(utf8[i + 1]) >= 0x80 &&
           static_cast<unsigned char>(utf8[i + 1]) <= 0x9F;
}

// "\x1b" and "\u001b".
std::string HexEscape(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "\\x%02x", value);
    return text;
}

std::string UnicodeEscape(unsigned value) {
    char text[8];
    std::snprintf(text, sizeof text, "\\u%04x", value);
    return text;
}

}  // namespace

std::string TerminalText(const std::string& utf8) {
    std::string out;
    for (size_t i = 0; i < utf8.size(); ++i) {
        auto c = static_cast<unsigned char>(utf8[i]);
        if (c < 0x20 || c == 0x7F) {
            out += HexEscape(c);
        } else if (IsC1At(utf8, i)) {
            out += UnicodeEscape(static_cast<unsigned char>(utf8[++i]));
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string JsonString(const std::string& utf8) {
    std::string out = "\"";
    for (size_t i = 0; i < utf8.size(); ++i) {
        auto c = static_cast<unsigned char>(utf8[i]);
        if (IsC1At(utf8, i)) {
            out += UnicodeEscape(static_cast<unsigned char>(utf8[++i]));
            continue;
        }
        switch (c) {
            case '"':
                out += "\\\"";
                break;
            case '\\':
                out += "\\\\";
                break;
            case '\n':
                out += "\\n";
                break;
            case '\r':
                out += "\\r";
                break;
            case '\t':
                out += "\\t";
                break;
            default:
                if (c < 0x20 || c == 0x7F) {
                    out += UnicodeEscape(c);
                } else {
                    out += static_cast<char>(c);
                }
        }
    }
    return out + "\"";
}

}  // namespace velmora::cli
