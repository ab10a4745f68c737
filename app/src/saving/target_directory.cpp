/*
 * Brings the run's directory text into one form, looks for it on disk and, if the user agrees,
 * creates what is missing. CheckTargetDirectory leads through these steps and shows the messages,
 * while probing and creating only return results. The order matters: creation works on the text
 * that the probe has normalised in place.
 */
#include "saving/target_directory.h"

#include <velmora/kernel.h>
#include <velmora/kernel_errors.h>

#include <algorithm>
#include <cstring>
#include <string>

#include "message_box.h"
#include "resources/resource_ids.h"
#include "saving/file_settings.h"
#include "saving/path_probe.h"

namespace velmora::app {
namespace {

bool DirectoryExists(const std::string& path) {
    // MUST_HAVE_DIRECTORY keeps a plain file of the same name from counting; the other bits let
    // hidden, system and read-only directories match.
    constexpr ULONG kDirectoriesOnly = MUST_HAVE_DIRECTORY | FILE_DIRECTORY | FILE_READONLY |
                                       FILE_HIDDEN | FILE_SYSTEM | FILE_ARCHIVED;
    return PathEntryExists(path, kDirectoriesOnly);
}

// "pics//new/" becomes "pics/new", and "//" shrinks to "/".
std::string Normalised(std::string_view text) {
    std::string out;
    for (char c : text) {
        if (c == '/' && !out.empty() && out.back() == '/') continue;
        out += c;
    }
    while (out.size() > 1 && out.back() == '/') out.pop_back();
    return out.empty() ? "." : out;
}

}  // namespace

bool IsUsableDirectoryText(std::string_view directory) {
    return !HasControlCharacter(directory);
}

DirectoryState ProbeTargetDirectory(char* directory, unsigned size) {
    std::string_view text(directory, strnlen(directory, size));
    if (!IsUsableDirectoryText(text)) return DirectoryState::kRefused;
    std::string normal = Normalised(text);
    if (normal.size() >= size) return DirectoryState::kRefused;
    // Written back even if the directory is missing, since creation and the file names use this
    // text.
    std::memcpy(directory, normal.c_str(), normal.size() + 1);
    return DirectoryExists(normal) ? DirectoryState::kUsable : DirectoryState::kMissing;
}

DirectoryCreation CreateTargetDirectory(std::string_view directory) {
    // Needs a non-empty text without a trailing '/'. For "a/b/c" with only "a" present, end moves
    // from 5 to 3, then "a/b" and "a/b/c" are created in turn.
    std::string full(directory);
    // Walk up to the first missing level: its parent exists, is the root, or
    // it is the top of a relative name.
    size_t end = full.size();
    for (;;) {
        size_t cut = full.rfind('/', end - 1);
        if (cut == std::string::npos || cut == 0 || DirectoryExists(full.substr(0, cut))) break;
        end = cut;
    }
    // Create downward. A level that exists after all ("a/.." or one made by
    // someone else meanwhile) is no failure.
    for (;;) {
        std::string level = full.substr(0, end);
        if (DosCreateDir(level.c_str(), nullptr) != NO_ERROR && !DirectoryExists(level)) {
            // Levels created before the failing one stay on disk.
            return {false, level};
        }
        if (end == full.size()) return {true, {}};
        // After the last '/' find gives npos, which min turns into the full length.
        end = std::min(full.find('/', end + 1), full.size());
    }
}

USHORT CheckTargetDirectory(HWND owner, char* directory, unsigned size) {
    switch (ProbeTargetDirectory(directory, size)) {
        case DirectoryState::kUsable:
            return 0;
        case DirectoryState::kRefused:
            ShowMessage(owner, kMsgBadFileName);
            return kDirectoryUnusable;
        case DirectoryState::kMissing:
            break;
    }
    if (ShowMessage(owner, kMsgCreateDirectory, {directory}, MB_YESNO | MB_INFORMATION) !=
        MBID_YES) {
        // Declining gives the same result as a failure, and the run then returns to the settings
        // dialog.
        return kDirectoryUnusable;
    }
    DirectoryCreation made = CreateTargetDirectory(directory);
    if (made.created) return 0;
    ShowMessage(owner, kMsgDirectoryNotCreated, {made.failedLevel});
    return kDirectoryUnusable;
}

}  // namespace velmora::app
