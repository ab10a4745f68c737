/*
 * Formats one log line and appends it, opening and closing the log for each picture so that no
 * handle is held between calls.
 */
#include "saving/save_log.h"

#include "message_box.h"
#include "resources/resource_ids.h"

namespace velmora::app {

std::string SaveLogLine(std::string_view format, const DATETIME& when, SHORT picture,
                        std::string_view fileName) {
    std::string line = FormatMessageText(
        format, {when.month, when.day, when.year, when.hours, when.minutes, picture});
    line += fileName;
    line += "\r\n";
    return line;
}

bool AppendSaveLogLine(const char* fileName, SHORT picture) {
    HFILE file = 0;
    ULONG action = 0;
    // An existing log is opened and a missing one created; other writers are shut out until the
    // close.
    if (DosOpen(kSaveLogFile, &file, &action, 0, FILE_NORMAL,
                OPEN_ACTION_OPEN_IF_EXISTS | OPEN_ACTION_CREATE_IF_NEW,
                OPEN_FLAGS_FAIL_ON_ERROR | OPEN_SHARE_DENYWRITE | OPEN_ACCESS_WRITEONLY,
                nullptr) != NO_ERROR) {
        return false;
    }
    // A new file is already at its end, so only an existing one needs the seek. If that fails
    // nothing is written, as the text would land on the oldest lines.
    ULONG position = 0;
    DATETIME now{};
    DosGetDateTime(&now);
    std::string line = SaveLogLine(LoadAppString(kSaveLogLineFormat), now, picture, fileName);
    ULONG written = 0;
    // One write per line, so that a line is never split by another writer.
    bool ok = (action != FILE_EXISTED || DosSetFilePtr(file, 0, FILE_END, &position) == NO_ERROR) &&
              DosWrite(file, line.data(), static_cast<ULONG>(line.size()), &written) == NO_ERROR;
    DosClose(file);
    return ok;
}

}  // namespace velmora::app
