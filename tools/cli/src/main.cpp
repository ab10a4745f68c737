// velmora-cli: the cameras and their native files from the command line.
#include <cstdio>
#include <cstdlib>
#include <exception>

#include "cancel_flag.h"
#include "cli_options.h"
#include "commands.h"
#include "json_progress.h"
#include "velmora/serial_trace.h"

namespace {

int Run(int argc, char** argv) {
    using namespace velmora::cli;
    auto parsed = ParseCommandLine(argc, argv);
    if (auto* error = std::get_if<CliError>(&parsed)) return Report(*error);
    const CliOptions& options = std::get<CliOptions>(parsed);
    if (options.help) {
        PrintUsage();
        return kExitOk;
    }
    // Every port the run opens reads the trace file from the environment.
    if (options.tracePath) setenv(velmora::kSerialTraceVariable, options.tracePath->c_str(), 1);
    InstallInterruptHandler(!options.jsonProgress);
    if (!options.jsonProgress) return RunCommand(options);
    JsonProgress progress(stderr);
    SetRunJsonProgress(&progress);
    progress.Start(options.command, options.arguments);
    int status = RunCommand(options);
    progress.End(status);
    SetRunJsonProgress(nullptr);
    return status;
}

}  // namespace

// Failures are values; what still throws (memory, threads) ends the run
// with one line instead of an abort.
int main(int argc, char** argv) {
    try {
        return Run(argc, argv);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "velmora-cli: %s\n", e.what());
    } catch (...) {
        std::fprintf(stderr, "velmora-cli: an unexpected failure\n");
    }
    return velmora::cli::kExitCamera;
}
