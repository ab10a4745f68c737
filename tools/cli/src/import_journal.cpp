/*
 * Holds the import journal in memory and converts it to and from tab-separated text. Load reads
 * the file and hands its text to Parse, which passes each line through ParseLine into Record; Text
 * writes the same eight columns back and Save replaces the file with them. Camera, picture, pass
 * and format together are the key, and one entry is kept per key. What Record changes reaches the
 * disk only through Save.
 */
#include "import_journal.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <sstream>

#include "input_file.h"

namespace velmora::cli {
namespace {

constexpr const char* kFirstLine = "velmora-import 1";
// Far above any real journal (a line per file), so a wrong file is refused
// before it is read whole.
constexpr uint64_t kMaxJournalSize = 64u << 20;

// Empty fields are kept: two tabs in a row yield an empty field between them, and an empty line
// yields one field. ParseLine can therefore rely on the count to spot a line with too few or too
// many columns.
std::vector<std::string> Fields(const std::string& line) {
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        size_t tab = line.find('\t', start);
        fields.push_back(
            line.substr(start, tab == std::string::npos ? std::string::npos : tab - start));
        if (tab == std::string::npos) return fields;
        start = tab + 1;
    }
}

template <typename T>
bool Number(const std::string& text, T* value, int base = 10) {
    // from_chars stops at the first character that does not fit, so "12x" reads as 12 and only the
    // comparison of `end` refuses it. A value too large for T fails through `ec`.
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), *value, base);
    return !text.empty() && ec == std::errc() && end == text.data() + text.size();
}

// PathOf joins this name to the output folder, so it must be a single entry there: no slash, and
// neither "." nor "..". Control characters are refused as well.
bool PlainName(const std::string& name) {
    if (name.empty() || name == "." || name == ".." || name.find('/') != std::string::npos)
        return false;
    for (unsigned char c : name)
        if (c < 0x20 || c == 0x7F) return false;
    return true;
}

// The column order must match Text. The text fields are filled before they are checked, so after a
// false return the contents of `file` must not be used.
bool ParseLine(const std::string& line, JournalFile* file) {
    std::vector<std::string> f = Fields(line);
    if (f.size() != 8) return false;
    file->camera = f[0];
    file->picture = f[1];
    file->pass = f[3];
    file->format = f[4];
    file->name = f[7];
    // The checksum must have exactly eight hex digits, as Text pads it: 0x1f is stored as
    // 0000001f.
    return !f[0].empty() && !f[1].empty() && Number(f[2], &file->number) &&
           (f[3] == "picture" || f[3] == "thumbnail") && !f[4].empty() &&
           Number(f[5], &file->size) && f[6].size() == 8 && Number(f[6], &file->crc, 16) &&
           PlainName(f[7]);
}

}  // namespace

// An empty directory means the current one, and trailing slashes are dropped except for the root:
// "out//" gives the path "out/.velmora-import".
ImportJournal::ImportJournal(const std::string& directory)
    : directory_(directory.empty() ? "." : directory) {
    while (directory_.size() > 1 && directory_.back() == '/') directory_.pop_back();
    path_ = directory_ + "/" + kJournalName;
}

std::variant<ImportJournal, CliError> ImportJournal::Load(const std::string& directory) {
    ImportJournal journal(directory);
    struct stat st {};
    // Only a missing path counts as an empty journal. lstat does not follow links, so a dangling
    // link is not taken for a missing journal but goes on to ReadInputFile, as does any other
    // lstat failure.
    if (::lstat(journal.path_.c_str(), &st) != 0 && errno == ENOENT) return journal;
    auto read = ReadInputFile(journal.path_, kMaxJournalSize);
    if (auto* error = std::get_if<CliError>(&read)) return *error;
    const auto& bytes = std::get<std::vector<uint8_t>>(read);
    return Parse({reinterpret_cast<const char*>(bytes.data()), bytes.size()}, directory);
}

std::variant<ImportJournal, CliError> ImportJournal::Parse(std::string_view text,
                                                           const std::string& directory) {
    ImportJournal journal(directory);
    std::istringstream in{std::string(text)};
    std::string line;
    int lineNumber = 1;
    auto damaged = [&]() {
        return CliError{kExitBadInput, journal.path_ + ": line " + std::to_string(lineNumber) +
                                           " is not a journal line; move the file away to "
                                           "import everything again"};
    };
    if (!std::getline(in, line) || line != kFirstLine) return damaged();
    while (std::getline(in, line)) {
        ++lineNumber;
        JournalFile file;
        if (!ParseLine(line, &file)) return damaged();
        journal.Record(file);
    }
    return journal;
}

const JournalFile* ImportJournal::Find(const std::string& camera, const std::string& picture,
                                       const std::string& pass, const std::string& format) const {
    for (const JournalFile& file : files_)
        if (file.camera == camera && file.picture == picture && file.pass == pass &&
            file.format == format)
            return &file;
    return nullptr;
}

void ImportJournal::Record(const JournalFile& file) {
    for (JournalFile& known : files_) {
        if (known.camera == file.camera && known.picture == file.picture &&
            known.pass == file.pass && known.format == file.format) {
            // Overwriting in place keeps the entry's position in the file. When a parsed journal
            // repeats a key, the later line wins.
            known = file;
            return;
        }
    }
    // Growing the vector may move its entries, so a pointer from Find must not be used after a
    // call to Record.
    files_.push_back(file);
}

AtomicWriteResult ImportJournal::Save() const {
    const std::string text = Text();
    return AtomicWriteFile(path_, {reinterpret_cast<const uint8_t*>(text.data()), text.size()});
}

std::string ImportJournal::Text() const {
    std::string text = std::string(kFirstLine) + "\n";
    char crc[16];
    for (const JournalFile& f : files_) {
        std::snprintf(crc, sizeof crc, "%08x", f.crc);
        text += f.camera + "\t" + f.picture + "\t" + std::to_string(f.number) + "\t" + f.pass +
                "\t" + f.format + "\t" + std::to_string(f.size) + "\t" + crc + "\t" + f.name + "\n";
    }
    return text;
}

}  // namespace velmora::cli
