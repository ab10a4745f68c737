// delete, take, config and firmware: commands that change the camera.
#include <cstdio>

#include "camera_time.h"
#include "commands.h"
#include "display_text.h"
#include "input_file.h"

namespace velmora::cli {

namespace {

// Settings as one JSON object; texts decoded for display like everywhere.
std::string ConfigJson(const ConfigValues& values) {
    // The opening brace makes the length 1, so a length above 1 means that an entry is already
    // there and a comma is due. Two settings a=1 and b=2 give {"a": "1", "b": "2"}.
    std::string json = "{";
    for (const auto& [key, value] : values)
        json +=
            (json.size() > 1 ? ", " : "") + JsonString(key) + ": " + JsonString(Cp932ToUtf8(value));
    return json + "}";
}

}  // namespace

// The argument goes to the camera source as typed, so the source decides what "all", "memory",
// "card" or a number means.
int RunDelete(const CliOptions& options, CameraSource& camera) {
    auto result = camera.Delete(options.arguments[0]);
    if (auto* error = std::get_if<CliError>(&result)) return Report(*error);
    if (!options.quiet) std::printf("deleted %s\n", TerminalText(options.arguments[0]).c_str());
    return kExitOk;
}

int RunTake(const CliOptions& options, CameraSource& camera) {
    auto result = camera.TakePicture();
    if (auto* error = std::get_if<CliError>(&result)) return Report(*error);
    const PictureSummary& p = std::get<PictureSummary>(result);
    // JSON is printed even with --quiet, which silences only the plain line.
    if (options.json) {
        std::printf("%s\n", SummaryJson(p).c_str());
        return kExitOk;
    }
    if (!options.quiet) std::printf("took picture %d (%ux%u)\n", p.number, p.width, p.height);
    return kExitOk;
}

// Without arguments it shows the settings, with arguments it changes them. All changes go to the
// camera source in one WriteConfig call, in the order typed.
int RunConfig(const CliOptions& options, CameraSource& camera) {
    if (options.arguments.empty()) {
        auto values = camera.ReadConfig();
        if (auto* error = std::get_if<CliError>(&values)) return Report(*error);
        const auto& settings = std::get<ConfigValues>(values);
        if (options.json) {
            std::printf("%s\n", ConfigJson(settings).c_str());
            return kExitOk;
        }
        for (const auto& [key, value] : settings)
            std::printf("%s=%s\n", key.c_str(), TerminalText(Cp932ToUtf8(value)).c_str());
        return kExitOk;
    }
    ConfigValues changes;
    for (const auto& argument : options.arguments) {
        auto equals = argument.find('=');  // checked before the camera was opened
        // Splits at the first equals sign, so "a=b=c" gives key "a" and value "b=c". The earlier
        // check matters: without a sign, npos + 1 wraps to 0 and the whole argument would become
        // both key and value.
        changes.emplace_back(argument.substr(0, equals), argument.substr(equals + 1));
    }
    auto result = camera.WriteConfig(changes);
    if (auto* error = std::get_if<CliError>(&result)) return Report(*error);
    if (options.json) std::printf("{\"changed\": %s}\n", ConfigJson(changes).c_str());
    return kExitOk;
}

int RunFirmware(const CliOptions& options, CameraSource& camera) {
    // --yes and the file were checked before the camera was opened.
    auto file = ReadInputFile(options.arguments[0], kMaxFirmwareSize);
    // The file is read again here, so this can still fail after the earlier check, and nothing has
    // been sent to the camera then.
    if (auto* error = std::get_if<CliError>(&file)) return Report(*error);
    // The report function stays empty, so this command shows no progress and offers no way to
    // cancel the download through it.
    TransferProgress progress{};
    auto result = camera.LoadFirmware(std::get<std::vector<uint8_t>>(file), progress);
    if (auto* error = std::get_if<CliError>(&result)) return Report(*error);
    if (!options.quiet) std::printf("firmware loaded; close and reopen the camera\n");
    return kExitOk;
}

}  // namespace velmora::cli
