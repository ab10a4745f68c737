// delete, take, config and firmware: commands that change the camera.
#include <cstdio>
#include <fstream>
#include <iterator>

#include "camera_time.h"
#include "commands.h"
#include "display_text.h"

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
        auto equals = argument.find('=');
        if (equals == std::string::npos || equals == 0)
            return Report({kExitUsage, "config: expected KEY=VALUE, got '" + argument + "'"});
        changes.emplace_back(argument.substr(0, equals), argument.substr(equals + 1));
    }
    auto result = camera.WriteConfig(changes);
    if (auto* error = std::get_if<CliError>(&result)) return Report(*error);
    return kExitOk;
}

int RunFirmware(const CliOptions& options, CameraSource& camera) {
    if (!options.yes)
        return Report(
            {kExitUsage, "firmware replaces the camera's program; add --yes to go ahead"});
    const std::string& path = options.arguments[0];
    std::ifstream in(path, std::ios::binary);
    if (!in) return Report({kExitBadInput, path + ": cannot be opened"});
    std::vector<uint8_t> image{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
    if (image.empty()) return Report({kExitBadInput, path + ": empty file"});
    TransferProgress progress{};
    auto result = camera.LoadFirmware(image, progress);
    if (auto* error = std::get_if<CliError>(&result)) return Report(*error);
    if (!options.quiet) std::printf("firmware loaded; close and reopen the camera\n");
    return kExitOk;
}

}  // namespace velmora::cli
