// Reads the profile text strictly: the first line that is not exactly one of
// the forms of docs/settings-file.md fails the whole file.
#include <cstdint>
#include <set>
#include <string>

#include "profile_syntax.h"
#include "velmora/profile_text.h"

namespace velmora {
namespace {

using namespace profile_syntax;

// The reader of one line; every method answers false with error_ set.
class LineReader {
  public:
    // Keeps only a view, so the text must outlive the reader.
    explicit LineReader(std::string_view line) : line_(line) {}

    const std::string& error() const { return error_; }
    // Also moves past blanks, which the main loop relies on: the Peek after it sees the first
    // character that counts, even on an indented line.
    bool AtEnd() {
        SkipBlanks();
        return pos_ == line_.size();
    }
    // A zero byte in the line looks the same as the end here; AtEnd compares positions and can
    // tell them apart.
    char Peek() const { return pos_ < line_.size() ? line_[pos_] : '\0'; }
    void Advance() { ++pos_; }

    bool Expect(char c, const char* what) {
        SkipBlanks();
        if (Peek() != c) return Fail(what);
        ++pos_;
        return true;
    }

    bool ExpectEnd() { return AtEnd() || Fail("unexpected text after the end of the entry"); }

    // A quoted or bare name, ended by `delimiter` (not consumed).
    bool Name(char delimiter, std::string& out) {
        SkipBlanks();
        if (Peek() == '"') {
            if (!Quoted(out)) return false;
        } else {
            // Without the delimiter the name runs to the end of the line, and the caller's Expect
            // then reports what is missing.
            size_t end = line_.find(delimiter, pos_);
            if (end == std::string_view::npos) end = line_.size();
            std::string_view bare = line_.substr(pos_, end - pos_);
            while (!bare.empty() && IsBlank(bare.back())) bare.remove_suffix(1);
            if (bare.empty()) return Fail("a name is missing");
            if (!IsBareName(bare)) return Fail("this name must be written in quotes");
            out.assign(bare);
            // Counts the trimmed name only; Expect skips the blanks left before the delimiter.
            pos_ += bare.size();
        }
        // Needed for quoted names, where "" and \x00 are valid quoted text but not valid names.
        if (!IsValidProfileName(out)) return Fail("a name cannot be empty or hold a zero byte");
        return true;
    }

    bool Value(std::string& out) {
        SkipBlanks();
        if (Peek() == '"') {
            if (!Quoted(out)) return false;
            // Plain quoted text stands for a string with its zero byte, so "tarqa" gives 6 bytes
            // while bytes "tarqa" gives 5.
            out += '\0';
            return true;
        }
        // The word runs to the next blank, so bytes"x" without a blank between is one unknown word
        // and fails.
        size_t end = pos_;
        while (end < line_.size() && !IsBlank(line_[end])) ++end;
        std::string_view word = line_.substr(pos_, end - pos_);
        pos_ = end;
        if (word == "bytes") {
            SkipBlanks();
            if (Peek() != '"') return Fail("bytes must be followed by quoted text");
            return Quoted(out);
        }
        if (word == "int32") return Integer(4, out);
        if (word == "int16") return Integer(2, out);
        return Fail("unknown value; write \"text\", bytes \"...\", int32 N or int16 N");
    }

  private:
    bool Fail(const char* message) {
        error_ = message;
        return false;
    }

    void SkipBlanks() {
        while (pos_ < line_.size() && IsBlank(line_[pos_])) ++pos_;
    }

    static int HexDigit(char c) {
        if (c >= '0' && c <= '9') return c - '0';
        if (c >= 'a' && c <= 'f') return c - 'a' + 10;
        if (c >= 'A' && c <= 'F') return c - 'A' + 10;
        return -1;
    }

    // Must be called with pos_ on the opening quote. On success pos_ is just past the closing
    // quote; on failure out may hold part of the text.
    bool Quoted(std::string& out) {
        out.clear();
        ++pos_;  // the opening quote
        while (pos_ < line_.size()) {
            char c = line_[pos_];
            if (c == '"') {
                ++pos_;
                return true;
            }
            if (c == '\\') {
                char next = pos_ + 1 < line_.size() ? line_[pos_ + 1] : '\0';
                if (next == '\\' || next == '"') {
                    out += next;
                    pos_ += 2;
                    continue;
                }
                // A digit beyond the end of the line counts as -1, so an escape cut short such as
                // \x4 fails instead of reading past the line.
                int high = pos_ + 2 < line_.size() ? HexDigit(line_[pos_ + 2]) : -1;
                int low = pos_ + 3 < line_.size() ? HexDigit(line_[pos_ + 3]) : -1;
                if (next != 'x' || high < 0 || low < 0)
                    return Fail("unknown escape; write \\\\, \\\" or \\xHH");
                // Escaped bytes skip the UTF-8 and printable checks below, which is how a value
                // can hold any byte: \x1F gives 1 * 16 + 15 = 31.
                out += static_cast<char>(high * 16 + low);
                pos_ += 4;
                continue;
            }
            uint32_t codePoint = 0;
            size_t length = Utf8Sequence(line_, pos_, &codePoint);
            if (length == 0) return Fail("the text is not UTF-8");
            if (!IsPrintable(codePoint))
                return Fail("a control character must be written as \\xHH");
            out.append(line_.substr(pos_, length));
            pos_ += length;
        }
        return Fail("the quoted text has no closing quote");
    }

    // Reads a decimal number, with an optional minus sign, into `width` bytes, low byte first.
    // Width is 2 or 4 here.
    bool Integer(size_t width, std::string& out) {
        SkipBlanks();
        size_t start = pos_;
        bool negative = Peek() == '-';
        if (negative) ++pos_;
        uint64_t magnitude = 0;
        size_t digits = 0;
        while (Peek() >= '0' && Peek() <= '9') {
            // Saturates: anything this large is out of range anyway.
            if (magnitude < (uint64_t{1} << 40))
                magnitude = magnitude * 10 + static_cast<uint64_t>(Peek() - '0');
            ++pos_, ++digits;
        }
        // The digits must be followed by a blank or the end, so 12x is refused as a whole and not
        // read as 12.
        if (digits == 0 || (Peek() != '\0' && !IsBlank(Peek()))) {
            pos_ = start;
            return Fail("an integer is expected");
        }
        // For width 2 this is 2^15 = 32768, so -32768 to 32767 is accepted; the negative side
        // reaches one further.
        int64_t limit = int64_t{1} << (8 * width - 1);
        // The loop above keeps magnitude below 10 * 2^40, so neither the cast nor the minus sign
        // can overflow.
        int64_t value =
            negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
        if (value < -limit || value >= limit) return Fail("the integer is out of range");
        // The conversion gives two's complement, so int16 -2 is stored as FE FF and int32 120 as
        // 78 00 00 00.
        auto bits = static_cast<uint64_t>(value);
        out.clear();
        for (size_t i = 0; i < width; ++i) out += static_cast<char>((bits >> (8 * i)) & 0xFF);
        return true;
    }

    std::string_view line_;
    size_t pos_ = 0;
    std::string error_;
};

}  // namespace

// Splits the text into lines and gives each one a new LineReader; only the current section and the
// names already seen carry over from line to line.
ProfileParseResult ParseProfileText(std::string_view text) {
    ProfileParseResult result;
    auto fail = [&](size_t line, const std::string& message) {
        result.ok = false;
        // Drops the entries read so far, so a caller never gets half a profile.
        result.data = ProfileData();
        result.line = line;
        result.error = "line " + std::to_string(line) + ": " + message;
        return result;
    };
    if (text.size() > kProfileFileLimit) return fail(0, "the file is larger than 16 MiB");
    // Skips a UTF-8 byte order mark, which would otherwise be taken as the start of the first
    // line.
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);

    // Kept apart from result.data because a section without keys is not stored there; a second [a]
    // after an empty [a] still has to be refused.
    std::set<std::string> sectionsSeen;
    std::set<std::string> keysSeen;
    std::string section;
    bool inSection = false;
    size_t lineNumber = 0;
    for (size_t pos = 0; pos < text.size();) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) end = text.size();
        std::string_view line = text.substr(pos, end - pos);
        // On a last line without a line feed this goes one past the size, which ends the loop.
        pos = end + 1;
        ++lineNumber;
        // Accepts CR LF line ends; only one CR is removed.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);

        LineReader reader(line);
        if (reader.AtEnd() || reader.Peek() == '#') continue;
        if (reader.Peek() == '[') {
            reader.Advance();
            std::string name;
            if (!reader.Name(']', name) ||
                !reader.Expect(']', "the section name has no closing ]") || !reader.ExpectEnd())
                return fail(lineNumber, reader.error());
            if (!sectionsSeen.insert(name).second)
                return fail(lineNumber, "section \"" + name + "\" appears twice");
            section = name;
            inSection = true;
            // Keys must be unique within their section only, so the same key may appear under
            // another one.
            keysSeen.clear();
            continue;
        }
        if (!inSection) return fail(lineNumber, "a key before the first [section]");
        std::string key;
        std::string value;
        if (!reader.Name('=', key) || !reader.Expect('=', "= is missing after the key name") ||
            !reader.Value(value) || !reader.ExpectEnd())
            return fail(lineNumber, reader.error());
        // Checked here because Set would replace the earlier value without a word.
        if (!keysSeen.insert(key).second)
            return fail(lineNumber, "key \"" + key + "\" appears twice in its section");
        // Creates the section along with its first key, so a section header with no keys under it
        // leaves nothing in the result.
        result.data.Set(section, key, value);
    }
    result.ok = true;
    return result;
}

}  // namespace velmora
