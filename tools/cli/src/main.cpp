// velmora-cli: the cameras and their native files from the command line.
#include <cstdio>
#include <cstdlib>

#include "cancel_flag.h"
#include "cli_options.h"
#include "commands.h"
#include "velmora/serial_trace.h"

int main(int argc, char** argv) {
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
    InstallInterruptHandler();
    return RunCommand(options);
}
