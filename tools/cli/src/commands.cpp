/*
 * Takes the parsed options to the command they name and turns the outcome into an exit status.
 * Three commands run without a camera being opened here; the others are looked up in a table,
 * checked, and given a camera that stays open for as long as they run. Failures go through Report,
 * which chooses between a plain line and a JSON line, so output keeps one form for the whole run.
 */
#include "commands.h"

#include <cstdint>
#include <cstdio>

#include "argument_checks.h"
#include "camera_detection.h"
#include "display_text.h"
#include "json_progress.h"
#include "sdk_camera.h"
#include "sdk_session.h"
#include "wemb_camera_source.h"

namespace velmora::cli {

int Report(const CliError& error) {
    // Standard error holds only JSON lines then.
    if (JsonProgress* progress = RunJsonProgress()) {
        progress->Error(error.message, error.exitStatus);
        return error.exitStatus;
    }
    std::fprintf(stderr, "velmora-cli: %s\n", TerminalText(error.message).c_str());
    return error.exitStatus;
}

void ReportWarning(const std::string& message) {
    if (JsonProgress* progress = RunJsonProgress()) {
        progress->Warning(message);
        return;
    }
    std::fprintf(stderr, "velmora-cli: %s\n", TerminalText(message).c_str());
}

// With --quiet the lines for written and skipped files disappear, but a failure is still reported.
// A skipped file counts as success, and its line says "exists" unless the result carries another
// reason.
int ReportOutput(const CliOptions& options, const OutputResult& result) {
    switch (result.kind) {
        case OutputResult::Kind::kWritten:
            if (!options.quiet) std::printf("%s\n", TerminalText(result.path).c_str());
            return kExitOk;
        case OutputResult::Kind::kSkipped:
            if (!options.quiet)
                std::printf("%s (%s, skipped)\n", TerminalText(result.path).c_str(),
                            result.error.empty() ? "exists" : result.error.c_str());
            return kExitOk;
        default:
            return Report({kExitOutput, result.path + ": " + result.error});
    }
}

Outcome<std::unique_ptr<CameraSource>> OpenCameraSource(const CliOptions& options) {
    if (options.port == "auto") {
        auto resolved = ResolveAutoPort(options);
        if (auto* error = std::get_if<CliError>(&resolved)) return *error;
        // The search hands back a complete set of options, so opening starts over with those in
        // place of the caller's.
        return OpenCameraSource(std::get<CliOptions>(resolved));
    }
    // A Wemb camera is opened directly from the port, without an SDK session. It is reached only
    // by name, since kAuto falls through to the SDK's automatic selection below.
    if (options.camera == CameraModel::kWemb) return WembCameraSource::Open(options.port);
    ULONG selector = options.camera == CameraModel::kTarq   ? KX_SELECT_TARQ
                     : options.camera == CameraModel::kZolk ? KX_SELECT_ZOLK
                                                            : KX_SELECT_AUTOMATIC;
    auto session = SdkSession::OpenCamera(options.port, selector);
    if (auto* error = std::get_if<CliError>(&session)) return *error;
    auto& open = std::get<std::unique_ptr<SdkSession>>(session);
    // This has to be read before the session moves into SdkCamera, because the move leaves `open`
    // null. When boot mode then leads to an error, `camera` is destroyed on return and takes the
    // session with it.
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
    // These three return before the table is reached, so its argument counts and its check for
    // JSON support do not apply to them.
    if (command == "convert") return RunConvert(options);
    if (command == "info") return RunInfo(options);
    if (command == "detect") return RunDetect(options);

    using Runner = int (*)(const CliOptions&, CameraSource&);
    using Check = std::optional<CliError> (*)(const CliOptions&);
    auto none = [](const CliOptions&) -> std::optional<CliError> { return std::nullopt; };
    // One command that needs a camera: the argument counts it accepts, a check that sees only the
    // options, and the text that completes its usage line.
    struct Entry {
        const char* name;
        Runner run;
        Check check;
        size_t minArguments, maxArguments;
        const char* arguments;
        bool json;
    };
    // "get" and "thumbs" share one implementation, told apart by the boolean, and the check must
    // be given the same value as the run. SIZE_MAX leaves "config" without an upper limit; with no
    // arguments at all it is valid too.
    static const Entry kCameraCommands[] = {
        {"status", RunStatus, none, 0, 0, "", true},
        {"list", RunList, none, 0, 0, "", true},
        {"get", [](const CliOptions& o, CameraSource& c) { return RunFetch(o, c, false); },
         [](const CliOptions& o) { return CheckFetchArguments(o, false); }, 1, 1, " RANGE", true},
        {"thumbs", [](const CliOptions& o, CameraSource& c) { return RunFetch(o, c, true); },
         [](const CliOptions& o) { return CheckFetchArguments(o, true); }, 1, 1, " RANGE", true},
        {"delete", RunDelete, CheckDeleteArguments, 1, 1, " all|memory|card|N", false},
        {"take", RunTake, none, 0, 0, "", true},
        {"config", RunConfig, CheckConfigArguments, 0, SIZE_MAX, " [KEY=VALUE...]", true},
        {"firmware", RunFirmware, CheckFirmwareArguments, 1, 1, " FILE --yes", false},
    };
    for (const auto& entry : kCameraCommands) {
        if (command != entry.name) continue;
        // Usage mistakes are told before the camera is woken up.
        if (options.arguments.size() < entry.minArguments ||
            options.arguments.size() > entry.maxArguments)
            return Report({kExitUsage, "usage: velmora-cli " + command + entry.arguments});
        // Refused rather than ignored, so a script that asked for JSON does not have to parse
        // plain text.
        if (options.json && !entry.json)
            return Report({kExitUsage, command + " has no JSON output (see velmora-cli --help)"});
        if (auto error = entry.check(options)) return Report(*error);
        auto camera = OpenCameraSource(options);
        if (auto* error = std::get_if<CliError>(&camera)) return Report(*error);
        // The command only borrows the camera; the local variable owns it and closes over the
        // whole call.
        return entry.run(options, *std::get<std::unique_ptr<CameraSource>>(camera));
    }
    return Report({kExitUsage, "unknown command '" + command + "' (see velmora-cli --help)"});
}

}  // namespace velmora::cli
