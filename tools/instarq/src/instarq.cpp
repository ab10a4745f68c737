#include "instarq.h"

#include <velmora/message_format.h>
#include <velmora/profile.h>
#include <velmora/velmora_ini.h>

#include <string>

namespace velmora::instarq {
namespace {

using app::kCameraListSection;
using app::kSettingsFile;
using app::SeedCameraList;

constexpr const char* kTarqCamera = app::kTarqCameraEntry.camera;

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
    const std::string line = FormatMessageText(
        language == VELMORA_LANGUAGE_JAPANESE ? text.japanese : text.english, {name});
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
    // An empty list gets velmora's whole default list, Tarq among it; an
    // existing Tarq entry is kept.
    bool written = SeedCameraList(settings);
    ULONG tarqSize = 0;
    PrfQueryProfileSize(settings, kCameraListSection, kTarqCamera, &tarqSize);
    if (written && tarqSize == 0) {
        written = PrfWriteProfileString(settings, kCameraListSection, kTarqCamera,
                                        app::kTarqCameraEntry.module);
    }
    written = written && PrfWriteProfileString(settings, "Last", "Library", kTarqCamera);
    PrfCloseProfile(settings);
    Print(out, language, written ? kSetUpDone : kSetUpFailed, kTarqCamera);
    return written ? kExitSuccess : kExitFailure;
}

}  // namespace velmora::instarq
