#include "instarq.h"

#include <velmora/profile.h>

#include <string>

namespace velmora::instarq {
namespace {

constexpr const char* kSettingsFile = "velmora.ini";
constexpr const char* kTarqCamera = "Halvex Tarq";

struct LibraryEntry {
    const char* camera;
    const char* module;
};
// The camera list velmora starts with, in its order.
constexpr LibraryEntry kDefaultLibrary[] = {
    {"Halvex Zolk", "zolk"},
    {"Halvex Tarq", "tarqa"},
    {"ZELTA Wemb", "wemb"},
};

enum Message { kSetUpDone, kSetUpFailed, kSettingsNotOpened };

struct MessageText {
    const char* japanese;
    const char* english;
};
constexpr MessageText kMessages[] = {
    {"%s 用モジュールのセットアップに成功しました", "Setting up the module for %s succeeded."},
    {"%s 用モジュールのセットアップに失敗しました", "Setting up the module for %s failed."},
    {"設定ファイル(%s)のオープンに失敗しました", "Opening the settings file (%s) failed."},
};

// Each message is printed as it stands, with no line end.
void Print(std::FILE* out, VELMORA_LANGUAGE language, Message message, const char* name) {
    const MessageText& text = kMessages[message];
    std::string line = language == VELMORA_LANGUAGE_JAPANESE ? text.japanese : text.english;
    line.replace(line.find("%s"), 2, name);
    std::fputs(line.c_str(), out);
    std::fflush(out);
}

}  // namespace

int RunInstarq(std::FILE* out, VELMORA_LANGUAGE language) {
    HINI settings = PrfOpenProfile(0, kSettingsFile);
    if (settings == 0) {
        Print(out, language, kSettingsNotOpened, kSettingsFile);
        Print(out, language, kSetUpFailed, kTarqCamera);
        return kExitFailure;
    }
    // A write that fails (a full disk, a read-only folder) is a failed set-up.
    bool written = true;
    ULONG size = 0;
    PrfQueryProfileSize(settings, "Library", nullptr, &size);
    if (size != 0) {
        ULONG tarqSize = 0;
        PrfQueryProfileSize(settings, "Library", kTarqCamera, &tarqSize);
        if (tarqSize == 0)
            written = PrfWriteProfileString(settings, "Library", kTarqCamera, "tarqa");
    } else {
        for (const LibraryEntry& entry : kDefaultLibrary) {
            written =
                written && PrfWriteProfileString(settings, "Library", entry.camera, entry.module);
        }
    }
    written = written && PrfWriteProfileString(settings, "Last", "Library", kTarqCamera);
    PrfCloseProfile(settings);
    Print(out, language, written ? kSetUpDone : kSetUpFailed, kTarqCamera);
    return written ? kExitSuccess : kExitFailure;
}

}  // namespace velmora::instarq
