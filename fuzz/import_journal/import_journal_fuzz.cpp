// The import journal's reader on arbitrary bytes: it never crashes, and a
// journal it accepts is written and read again unchanged.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "import_journal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using velmora::cli::ImportJournal;
    std::string_view text(reinterpret_cast<const char*>(data), size);
    auto parsed = ImportJournal::Parse(text, "out");
    auto* journal = std::get_if<ImportJournal>(&parsed);
    if (!journal) return 0;
    const std::string written = journal->Text();
    auto again = ImportJournal::Parse(written, "out");
    auto* reread = std::get_if<ImportJournal>(&again);
    if (!reread || reread->Text() != written) std::abort();
    return 0;
}
