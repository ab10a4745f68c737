// The import journal: a text file ".velmora-import" in the output folder
// that records each file get and thumbs wrote, with the camera and picture
// it came from (picture_identity.h), its size and CRC-32. It lets
// get --new skip pictures whose files are still there, and get --delete
// check files of earlier runs. Written atomically after each picture; a
// damaged journal is refused, never rewritten.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "cli_error.h"
#include "velmora/atomic_file.h"

namespace velmora::cli {

inline constexpr const char* kJournalName = ".velmora-import";

struct JournalFile {
    std::string camera;   // CameraIdentity
    std::string picture;  // PictureIdentities
    int number = 0;       // the picture's number at the time, for people
    std::string pass;     // "picture" or "thumbnail"
    std::string format;   // OutputFormatName
    uint64_t size = 0;
    uint32_t crc = 0;
    std::string name;  // the file's name in the output folder
};

class ImportJournal {
  public:
    ImportJournal() = default;
    // The journal of `directory`; an empty one when there is none yet.
    static std::variant<ImportJournal, CliError> Load(const std::string& directory);
    // The journal of `directory` whose file holds `text`.
    static std::variant<ImportJournal, CliError> Parse(std::string_view text,
                                                       const std::string& directory);

    // The file recorded for this picture, pass and format, or null.
    const JournalFile* Find(const std::string& camera, const std::string& picture,
                            const std::string& pass, const std::string& format) const;
    // Adds the file, in place of one recorded for the same picture, pass and
    // format.
    void Record(const JournalFile& file);
    AtomicWriteResult Save() const;
    // What Save writes.
    std::string Text() const;
    const std::vector<JournalFile>& Files() const { return files_; }

    const std::string& Path() const { return path_; }
    const std::string& Directory() const { return directory_; }
    std::string PathOf(const JournalFile& file) const { return directory_ + "/" + file.name; }

  private:
    explicit ImportJournal(const std::string& directory);
    std::string directory_, path_;
    std::vector<JournalFile> files_;
};

}  // namespace velmora::cli
