// velmora-cli: the cameras and their native files from the command line.
#include <cstdio>

#include "cancel_flag.h"
#include "cli_options.h"
#include "commands.h"

int main(int argc, char** argv) {
    using namespace velmora::cli;
    auto parsed = ParseCommandLine(argc, argv);
    if (auto* error = std::get_if<CliError>(&parsed)) return Report(*error);
    const CliOptions& options = std::get<CliOptions>(parsed);
    if (options.help) {
        PrintUsage();
        return kExitOk;
    }
    InstallInterruptHandler();
    return RunCommand(options);
}
