// The command line of velmora-cli: global options, the command and its
// arguments, and the output options of the commands that write pictures.
#pragma once

#include <optional>
#include <string>
#include <variant>
#include <vector>

#include "camera_source.h"
#include "cli_error.h"
#include "picture_output.h"

namespace velmora::cli {

enum class CameraModel { kAuto, kTarq, kZolk, kWemb };

struct CliOptions {
    CameraModel camera = CameraModel::kAuto;
    std::string port = "COM1";
    std::optional<std::string> tracePath;  // the wire trace, as VELMORA_TRACE
    bool quiet = false;
    bool json = false;
    bool help = false;
    std::string command;
    std::vector<std::string> arguments;

    std::string outputDirectory = ".";
    std::vector<OutputFormat> formats = {OutputFormat::kBmp};
    std::optional<std::string> nameTemplate;
    std::optional<uint32_t> firstIndex;
    ExistingFilePolicy existing = ExistingFilePolicy::kRefuse;
    RenderOptions render;
    bool yes = false;
    bool thumbnails = false;   // get: the thumbnails too, in the same session
    unsigned jobs = 0;         // convert: files at a time, 0 for one per processor
    bool onlyNew = false;      // get, thumbs: skip what the import journal has
    bool deleteAfter = false;  // get: delete what was read back from the camera
    int jpegQuality = kDefaultJpegQuality;
    std::optional<std::string> hook;  // get, thumbs: run for every file written
    bool jsonProgress = false;        // --progress=json
};

std::variant<CliOptions, CliError> ParseCommandLine(int argc, char** argv);

void PrintUsage();

}  // namespace velmora::cli
