// delete, take, config and firmware: commands that change the camera.
#include <cstdio>

#include "camera_time.h"
#include "commands.h"
#include "display_text.h"
#include "input_file.h"

namespace velmora::cli {

int RunDelete(const CliOptions& options, CameraSource& camera) {
    auto result = camera.Delete(options.arguments[0]);
    if (auto* error = std::get_if<CliError>(&result)) return Report(*error);
    if (!options.quiet) std::printf("deleted %s\n", options.arguments[0].c_str());
    return kExitOk;
}

int RunTake(const CliOptions& options, CameraSource& camera) {
    auto result = camera.TakePicture();
    if (auto* error = std::get_if<CliError>(&result)) return Report(*error);
    const PictureSummary& p = std::get<PictureSummary>(result);
    if (!options.quiet) std::printf("took picture %d (%ux%u)\n", p.number, p.width, p.height);
    return kExitOk;
}

int RunConfig(const CliOptions& options, CameraSource& camera) {
    if (options.arguments.empty()) {
        auto values = camera.ReadConfig();
        if (auto* error = std::get_if<CliError>(&values)) return Report(*error);
        for (const auto& [key, value] : std::get<ConfigValues>(values))
            std::printf("%s=%s\n", key.c_str(), Cp932ToUtf8(value).c_str());
        return kExitOk;
    }
    ConfigValues changes;
    for (const auto& argument : options.arguments) {
        auto equals = argument.find('=');  // checked before the camera was opened
        changes.emplace_back(argument.substr(0, equals), argument.substr(equals + 1));
    }
    auto result = camera.WriteConfig(changes);
    if (auto* error = std::get_if<CliError>(&result)) return Report(*error);
    return kExitOk;
}

int RunFirmware(const CliOptions& options, CameraSource& camera) {
    // --yes and the file were checked before the camera was opened.
    auto file = ReadInputFile(options.arguments[0], kMaxFirmwareSize);
    if (auto* error = std::get_if<CliError>(&file)) return Report(*error);
    TransferProgress progress{};
    auto result = camera.LoadFirmware(std::get<std::vector<uint8_t>>(file), progress);
    if (auto* error = std::get_if<CliError>(&result)) return Report(*error);
    if (!options.quiet) std::printf("firmware loaded; close and reopen the camera\n");
    return kExitOk;
}

}  // namespace velmora::cli
