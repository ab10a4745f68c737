// Writes the profile as text: names bare where they can be, values in the
// most readable of the notations that give back the same bytes.
#include <cstdint>
#include <cstring>
#include <type_traits>

#include "profile_syntax.h"
#include "velmora/profile_text.h"

namespace velmora {
namespace {

using namespace profile_syntax;

// Each line starts with #, so ParseProfileText skips the header when the file is read back.
constexpr char kHeader[] =
    "# Velmora settings. Sections in [ ], then KEY = VALUE lines; a value is\n"
    "# \"text\" (a string with its zero byte), bytes \"...\" (exact bytes),\n"
    "# int32 N or int16 N (little-endian integers). Written by the program:\n"
    "# comments are not kept. See docs/settings-file.md.\n";

// Printable UTF-8 is copied as it is and other bytes become \xHH, so a line feed is written as
// \x0A. This is the form LineReader::Quoted reads back into the same bytes.
void AppendQuoted(std::string& out, std::string_view bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    out += '"';
    for (size_t pos = 0; pos < bytes.size();) {
        uint32_t codePoint = 0;
        size_t length = Utf8Sequence(bytes, pos, &codePoint);
        if (length == 0 || !IsPrintable(codePoint)) {
            auto byte = static_cast<uint8_t>(bytes[pos]);
            out += "\\x";
            out += kHex[byte >> 4];
            out += kHex[byte & 0xF];
            // Moves on by one byte only, so a valid character after a bad byte is still found and
            // copied whole.
            ++pos;
            continue;
        }
        if (codePoint == '"' || codePoint == '\\') out += '\\';
        out.append(bytes.substr(pos, length));
        pos += length;
    }
    out += '"';
}

void AppendName(std::string& out, std::string_view name) {
    if (IsBareName(name)) {
        out.append(name);
    } else {
        AppendQuoted(out, name);
    }
}

template <typename Int>
Int LittleEndian(std::string_view bytes) {
    using Unsigned = std::make_unsigned_t<Int>;
    // Built by shifts, so the result does not depend on the host's byte order: 78 00 00 00 gives
    // 120. The caller must pass at least sizeof(Int) bytes.
    Unsigned value = 0;
    for (size_t i = 0; i < sizeof(Int); ++i)
        value |= static_cast<Unsigned>(static_cast<uint8_t>(bytes[i])) << (8 * i);
    Int result;
    // Copies the bit pattern into the signed type, so FE FF as a 16-bit value gives -2.
    std::memcpy(&result, &value, sizeof result);
    return result;
}

}  // namespace

std::string FormatProfileValue(std::string_view value) {
    std::string out;
    bool printable = IsPrintableText(value);
    // A value with its only zero byte at the end is text, and the zero is left out because the
    // parser adds it again. Two or four bytes could also be an integer, so there the text must be
    // printable: 78 00 is written as "x", but 78 00 00 00 has further zeros and becomes int32 120.
    if (!value.empty() && value.back() == '\0') {
        std::string_view text = value.substr(0, value.size() - 1);
        bool integerSized = value.size() == 4 || value.size() == 2;
        if (text.find('\0') == std::string_view::npos && (!integerSized || IsPrintableText(text))) {
            AppendQuoted(out, text);
            return out;
        }
    }
    if (value.size() == 4 && !printable)
        return "int32 " + std::to_string(LittleEndian<int32_t>(value));
    if (value.size() == 2 && !printable)
        return "int16 " + std::to_string(LittleEndian<int16_t>(value));
    // What is left is written byte for byte, with no zero implied; an empty value becomes bytes
    // "".
    out = "bytes ";
    AppendQuoted(out, value);
    return out;
}

std::string FormatProfileText(const ProfileData& data) {
    std::string out = kHeader;
    // Follows the stored order, so reading a file and writing it again does not reorder its
    // entries. Each section gets a blank line before it, and a profile without sections gives the
    // header alone.
    for (const auto& section : data.sections()) {
        out += "\n[";
        AppendName(out, section.name);
        out += "]\n";
        for (const auto& key : section.keys) {
            AppendName(out, key.name);
            out += " = ";
            out += FormatProfileValue(key.value);
            out += '\n';
        }
    }
    return out;
}

}  // namespace velmora
