#include "commands.h"

#include <cstdint>
#include <cstdio>

#include "sdk_camera.h"
#include "sdk_session.h"
#include "wemb_camera_source.h"

namespace velmora::cli {

int Report(const CliError& error) {
    std::fprintf(stderr, "velmora-cli: %s\n", error.message.c_str());
    return error.exitStatus;
}

int ReportOutput(const CliOptions& options, const OutputResult& result) {
    switch (result.kind) {
        case OutputResult::Kind::kWritten:
            if (!options.quiet) std::printf("%s\n", result.path.c_str());
            return kExitOk;
        case OutputResult::Kind::kSkipped:
            if (!options.quiet) std::printf("%s (exists, skipped)\n", result.path.c_str());
            return kExitOk;
        default:
            return Report({kExitOutput, result.path + ": " + result.error});
    }
}

Outcome<std::unique_ptr<CameraSource>> OpenCameraSource(const CliOptions& options) {
    if (options.camera == CameraModel::kWemb) return WembCameraSource::Open(options.port);
    ULONG selector = options.camera == CameraModel::kTarq   ? KX_SELECT_TARQ
                     : options.camera == CameraModel::kZolk ? KX_SELECT_ZOLK
                                                            : KX_SELECT_AUTOMATIC;
    auto session = SdkSession::OpenCamera(options.port, selector);
    if (auto* error = std::get_if<CliError>(&session)) return *error;
    auto& open = std::get<std::unique_ptr<SdkSession>>(session);
    bool bootMode = open->inBootMode();
    std::unique_ptr<CameraSource> camera = std::make_unique<SdkCamera>(std::move(open));
    // A camera in boot mode is good for one thing only.
    if (bootMode && options.command != "firmware")
        return CliError{kExitCamera,
                        "the camera is in boot mode and needs firmware (use: firmware FILE --yes)"};
    return camera;
}

int RunCommand(const CliOptions& options) {
    const std::string& command = options.command;
    if (command == "convert") return RunConvert(options);
    if (command == "info") return RunInfo(options);

    using Runner = int (*)(const CliOptions&, CameraSource&);
    struct Entry {
        const char* name;
        Runner run;
        size_t minArguments, maxArguments;
        const char* arguments;
    };
    static const Entry kCameraCommands[] = {
        {"status", RunStatus, 0, 0, ""},
        {"list", RunList, 0, 0, ""},
        {"get", [](const CliOptions& o, CameraSource& c) { return RunFetch(o, c, false); }, 1, 1,
         " RANGE"},
        {"thumbs", [](const CliOptions& o, CameraSource& c) { return RunFetch(o, c, true); }, 1, 1,
         " RANGE"},
        {"delete", RunDelete, 1, 1, " all|memory|card|N"},
        {"take", RunTake, 0, 0, ""},
        {"config", RunConfig, 0, SIZE_MAX, " [KEY=VALUE...]"},
        {"firmware", RunFirmware, 1, 1, " FILE --yes"},
    };
    for (const auto& entry : kCameraCommands) {
        if (command != entry.name) continue;
        // Usage mistakes are told before the camera is woken up.
        if (options.arguments.size() < entry.minArguments ||
            options.arguments.size() > entry.maxArguments)
            return Report({kExitUsage, "usage: velmora-cli " + command + entry.arguments});
        auto camera = OpenCameraSource(options);
        if (auto* error = std::get_if<CliError>(&camera)) return Report(*error);
        return entry.run(options, *std::get<std::unique_ptr<CameraSource>>(camera));
    }
    return Report({kExitUsage, "unknown command '" + command + "' (see velmora-cli --help)"});
}

}  // namespace velmora::cli
