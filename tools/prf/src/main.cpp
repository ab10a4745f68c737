// velmora-prf: looks into and changes a settings file through the same
// profile calls as the programs, printing values in the file's notation.
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "velmora/profile.h"
#include "velmora/profile_text.h"

namespace {

// 1 means that a well-formed command could not be carried out; 2 means that the command line
// itself was wrong, including a setint number that does not parse.
constexpr int kFailed = 1;
constexpr int kUsage = 2;

int Usage() {
    std::fputs(
        "usage: velmora-prf FILE dump\n"
        "       velmora-prf FILE get SECTION KEY\n"
        "       velmora-prf FILE set SECTION KEY VALUE      (a string with its zero byte)\n"
        "       velmora-prf FILE setint SECTION KEY N       (4 bytes, little-endian)\n",
        stderr);
    return kUsage;
}

int Fail(const std::string& message) {
    std::fprintf(stderr, "velmora-prf: %s\n", message.c_str());
    return kFailed;
}

// Why PrfOpenProfile refused the file, as far as can be told from outside.
std::string WhyNotOpened(const std::string& file) {
    // Reads and parses the file a second time, because a zero handle carries no reason. An
    // unreadable file gives the system's error, a malformed one the parser's message with its
    // line, and one that parses only the general text.
    std::ifstream in(file, std::ios::binary);
    if (!in) return file + ": " + std::strerror(errno);
    std::stringstream text;
    text << in.rdbuf();
    auto parsed = velmora::ParseProfileText(text.str());
    return parsed.ok ? file + ": cannot be opened" : file + ": " + parsed.error;
}

// Asks for the size first, then fetches that many bytes. A null key asks for the key names of a
// section, and a null section for the section names, both as zero-terminated lists. nullopt means
// that a call failed, which keeps a missing key apart from a value of no bytes.
std::optional<std::string> Query(HINI hini, const char* section, const char* key) {
    ULONG size = 0;
    if (!PrfQueryProfileSize(hini, section, key, &size)) return std::nullopt;
    std::string bytes(size, '\0');
    if (!PrfQueryProfileData(hini, section, key, bytes.data(), &size)) return std::nullopt;
    // The data call also writes to size, so the buffer is cut to what was really delivered.
    bytes.resize(size);
    return bytes;
}

// The zero-terminated names of a list answer.
template <typename Visit>
void ForEachName(const std::string& list, Visit visit) {
    // An empty name ends the list. For "Last\0Port\0\0" the names start at 0 and 5, and the zero
    // at 10 stops the walk. Every name must carry its own zero, since the next start is computed
    // from it.
    for (size_t pos = 0; pos < list.size() && list[pos] != '\0';) {
        size_t end = list.find('\0', pos);
        visit(list.substr(pos, end - pos));
        pos = end + 1;
    }
}

int Dump(HINI hini) {
    velmora::ProfileData data;
    // A failed list query counts as an empty list, so a file without sections is no error here.
    // Everything is collected before printing so that the formatter sees the whole profile at
    // once.
    ForEachName(Query(hini, nullptr, nullptr).value_or(""), [&](const std::string& section) {
        ForEachName(Query(hini, section.c_str(), nullptr).value_or(""),
                    [&](const std::string& key) {
                        if (auto value = Query(hini, section.c_str(), key.c_str()))
                            data.Set(section, key, *value);
                    });
    });
    std::fputs(velmora::FormatProfileText(data).c_str(), stdout);
    return 0;
}

int Get(HINI hini, const char* section, const char* key) {
    auto value = Query(hini, section, key);
    if (!value) return Fail(std::string("no key \"") + key + "\" in section \"" + section + "\"");
    std::printf("%s\n", velmora::FormatProfileValue(*value).c_str());
    return 0;
}

// A 32-bit integer, signed or unsigned; nothing else on the argument.
std::optional<uint32_t> ParseInteger(const char* text) {
    // strtoll would turn an empty argument into 0 with end at the terminator, which the check
    // below would accept.
    if (*text == '\0') return std::nullopt;
    // strtoll sets errno on overflow but never clears it, so an old error would otherwise reject a
    // good number.
    errno = 0;
    char* end = nullptr;
    long long value = std::strtoll(text, &end, 10);
    if (errno != 0 || *end != '\0' || value < INT32_MIN ||
        value > static_cast<long long>(UINT32_MAX))
        return std::nullopt;
    // Negative numbers wrap to their two's complement pattern: -40 becomes 4294967256. The
    // accepted range thus runs from -2147483648 to 4294967295, and -1 and 4294967295 store the
    // same bytes.
    return static_cast<uint32_t>(value);
}

int SetInt(HINI hini, const std::string& file, const char* section, const char* key,
           const char* number) {
    auto value = ParseInteger(number);
    if (!value) {
        std::fprintf(stderr, "velmora-prf: not a 32-bit integer: %s\n", number);
        return kUsage;
    }
    // Shifting fixes the byte order whatever the host's: 2 is stored as 02 00 00 00, and -40 as D8
    // FF FF FF.
    uint8_t bytes[4] = {static_cast<uint8_t>(*value), static_cast<uint8_t>(*value >> 8),
                        static_cast<uint8_t>(*value >> 16), static_cast<uint8_t>(*value >> 24)};
    if (!PrfWriteProfileData(hini, section, key, bytes, sizeof bytes))
        return Fail(file + ": the write failed");
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) return Usage();
    std::string file = argv[1];
    std::string command = argv[2];
    int operands = argc - 3;
    bool reads = command == "dump" || command == "get";
    // Operand counts are settled before the file is touched, so argv[3] to argv[5] exist wherever
    // the branches below use them.
    if ((command == "dump" && operands != 0) || (command == "get" && operands != 2) ||
        (command == "set" && operands != 3) || (command == "setint" && operands != 3) ||
        (!reads && command != "set" && command != "setint"))
        return Usage();

    struct stat st {};
    // Opening alone does not report a missing file, so the reading commands check for it first.
    // set and setint skip this, as they may start a new file.
    if (reads && ::stat(file.c_str(), &st) != 0) return Fail(file + ": " + std::strerror(errno));
    HINI hini = PrfOpenProfile(0, file.c_str());
    if (hini == 0) return Fail(WhyNotOpened(file));

    int rc;
    if (command == "dump") {
        rc = Dump(hini);
    } else if (command == "get") {
        rc = Get(hini, argv[3], argv[4]);
    } else if (command == "set") {
        rc = PrfWriteProfileString(hini, argv[3], argv[4], argv[5])
                 ? 0
                 : Fail(file + ": the write failed");
    } else {
        rc = SetInt(hini, file, argv[3], argv[4], argv[5]);
    }
    // Reached after failed commands too, since the branches above only set rc; an early return
    // there would leave the profile open.
    PrfCloseProfile(hini);
    return rc;
}
