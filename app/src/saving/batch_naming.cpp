/*
 * Turns the save settings into the path of the next picture: the template is expanded with the
 * running index, joined to the directory and probed on disk. BuildBatchFileName does this without
 * showing anything, and BuildRunFileName wraps it to tell the user about a file in the way. Both
 * work on the caller's FileSettings, where the index moves on and lastFileName receives the path
 * that the save run hands to its picture order.
 */
#include "saving/batch_naming.h"

#include <velmora/kernel.h>
#include <velmora/kernel_errors.h>

#include <algorithm>
#include <cstring>

#include "message_box.h"
#include "resources/resource_ids.h"
#include "saving/path_probe.h"

namespace velmora::app {
namespace {

constexpr ULONG kAnyEntry =
    FILE_READONLY | FILE_HIDDEN | FILE_SYSTEM | FILE_DIRECTORY | FILE_ARCHIVED;

int DigitCount(std::string_view fileTemplate) {
    return static_cast<int>(std::count(fileTemplate.begin(), fileTemplate.end(), '%'));
}

std::string InDirectory(std::string_view directory, const std::string& name) {
    std::string path(directory);
    if (path.empty() || path.back() != '/') path += '/';
    return path + name;
}

// Names a template can make: one per value of its digits.
unsigned long long NameCount(int digits) {
    unsigned long long count = 1;
    for (int i = 0; i < digits; ++i) count *= 10;
    return count;
}

}  // namespace

LONG LargestTemplateIndex(std::string_view fileTemplate) {
    // Nine digits are the cap because 999,999,999 is the largest all-nines number a 32-bit LONG
    // can hold.
    int digits = std::min(DigitCount(fileTemplate), 9);
    return digits == 0 ? 1 : static_cast<LONG>(NameCount(digits) - 1);
}

bool IsSafeFileTemplate(std::string_view fileTemplate) {
    if (fileTemplate.empty() || fileTemplate.find('/') != std::string_view::npos ||
        fileTemplate.find("..") != std::string_view::npos) {
        return false;
    }
    return !HasControlCharacter(fileTemplate);
}

std::string ExpandFileTemplate(std::string_view fileTemplate, ULONG n) {
    // With "vlm%%%%" an n of 7 gives "vlm0007.bmp" and 12345 gives "vlm2345.bmp": digits that find
    // no '%' are dropped.
    std::string name(fileTemplate);
    // The last '%' takes the units, the one before it the tens, and so on.
    for (auto i = name.size(); i-- > 0;) {
        if (name[i] != '%') continue;
        name[i] = static_cast<char>('0' + n % 10);
        n /= 10;
    }
    return name + ".bmp";
}

BatchNameOutcome BuildBatchFileName(FileSettings& settings, SHORT picture) {
    std::string_view directory(settings.directory,
                               strnlen(settings.directory, sizeof settings.directory));
    std::string_view fileTemplate(settings.fileTemplate,
                                  strnlen(settings.fileTemplate, sizeof settings.fileTemplate));
    // The 5 stands for the joining '/' and ".bmp". A sum below the field size leaves room for the
    // zero that is copied along with the path.
    if (fileTemplate.size() + directory.size() + 5 >= kFileNameFieldSize ||
        !IsSafeFileTemplate(fileTemplate)) {
        return {kNameRefused, {}};
    }
    bool indexIsPicture = (settings.flags & kFileIndexIsPicture) != 0;
    bool skip = (settings.flags & kFileSkipExisting) != 0 && !indexIsPicture;
    if (indexIsPicture) settings.index = picture;

    // Only skipping looks beyond one name: four '%' allow 10,000 tries, a template without any
    // allows one.
    unsigned long long tries = skip ? NameCount(DigitCount(fileTemplate)) : 1;
    for (unsigned long long i = 0; i < tries; ++i) {
        std::string name = ExpandFileTemplate(fileTemplate, static_cast<ULONG>(settings.index));
        std::string path = InDirectory(directory, name);
        bool usable = !PathEntryExists(path, kAnyEntry) || (settings.flags & kFileOverwrite) != 0;
        // Returning before the index moves leaves the blocked number in the settings for the next
        // attempt.
        if (!usable && !skip) return {kNameExists, name};
        // The index wraps instead of overflowing; its digits wrap anyway.
        settings.index = static_cast<LONG>(static_cast<ULONG>(settings.index) + 1);
        if (usable) {
            std::memcpy(settings.lastFileName, path.c_str(), path.size() + 1);
            return {kNameBuilt, {}};
        }
    }
    // Only skipping gets here, with the index already advanced once per try.
    return {kNoFreeName, {}};
}

USHORT BuildRunFileName(HWND owner, FileSettings& settings, SHORT picture) {
    BatchNameOutcome outcome = BuildBatchFileName(settings, picture);
    if (outcome.result == kNameExists) {
        bool byPicture = (settings.flags & kFileIndexIsPicture) != 0;
        ShowMessage(owner, byPicture ? kMsgPictureFileExists : kMsgFileExists,
                    {outcome.blockingName});
    }
    return outcome.result;
}

}  // namespace velmora::app
