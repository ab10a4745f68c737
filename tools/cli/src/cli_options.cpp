#include "cli_options.h"

#include <charconv>
#include <cstdio>

#include "default_names.h"
#include "sdk_config.h"

namespace velmora::cli {

namespace {

const char* const kUsageHead =
    "usage: velmora-cli [-c|--camera tarq|zolk|wemb|auto] [-p|--port PORT] [-q|--quiet] [--json]\n"
    "                   [--trace FILE] COMMAND [ARGS] [OUTPUT OPTIONS]\n"
    "\n"
    "Fetches pictures from a Tarq, Zolk or Wemb camera on a serial port, and\n"
    "converts native picture files (.QPX) without a camera.\n"
    "\n"
    "PORT is COM1..COM4 (mapped through VELMORA_COMn, else /dev/ttyS0..3), a\n"
    "device path such as /dev/ttyUSB0, or sim:SOCKET for the camera simulator.\n"
    "--trace FILE appends what goes over the line to FILE (as VELMORA_TRACE=FILE).\n"
    "The default camera 'auto' tries a Tarq, then a Zolk camera; a Wemb camera\n"
    "must be named.\n"
    "\n"
    "commands:\n"
    "  status                 clock, picture counts, battery, card, owner text\n"
    "  list                   one line per picture\n"
    "  get RANGE              full pictures (RANGE: all, N, N-M or a comma list)\n"
    "  thumbs RANGE           thumbnails\n"
    "  convert FILE...        native picture files to pictures\n"
    "  info FILE...           what native picture files say\n"
    "  delete all|memory|card|N\n"
    "  take                   take a picture\n"
    "  config [KEY=VALUE...]  show or change camera settings\n"
    "  firmware FILE --yes    download firmware into the camera\n"
    "\n"
    "output options (get, thumbs, convert):\n"
    "  -o, --output DIR       target directory, created if missing (default .)\n"
    "  -f, --format LIST      bmp (78-byte header), bmp26 (26-byte header), png,\n"
    "                         jpg, qpx (the native file; get only), dng (the sensor\n"
    "                         mosaic as a raw file; Tarq and Zolk), or a comma list\n"
    "  --quality N            JPEG quality 1..100 (default 92)\n"
    "  -n, --name TEMPLATE    each %% is one digit of the index (default %s,\n"
    "                         thumbnails %s; for convert: the input's\n"
    "                         base name); get, thumbs: %%Y %%m %%d %%H %%M %%S are the\n"
    "                         capture time's year, month, day, hour, minute and\n"
    "                         second (the camera's clock)\n"
    "  --index N              first index (default: the picture number)\n"
    "  --overwrite            replace existing files\n"
    "  --skip-existing        leave existing files and go on\n"
    "  --grey                 grey pictures\n"
    "  --rotate 0|1|2|3|auto  quarter turns, or as recorded (default auto)\n"
    "  --thumbs               get: also the thumbnails of the range (their default\n"
    "                         names, the same formats except qpx and dng), same\n"
    "                         session\n"
    "  --new                  get, thumbs: only pictures not yet in DIR (its import\n"
    "                         journal .velmora-import); files deleted since come again\n"
    "  --delete               get: delete the pictures from the camera once all their\n"
    "                         files are synced and read back (Zolk: from the last\n"
    "                         picture down; Tarq: all pictures or none; not Wemb)\n"
    "  -j, --jobs N           convert: N files at a time (default: one per processor)\n"
    "\n"
    "--json prints JSON for status, list, get, thumbs, take, config, info and\n"
    "convert (get, thumbs, convert: one object per picture with the files written\n"
    "and their sizes, or its error); delete and firmware refuse it.\n"
    "\n"
    "get and thumbs give every file the capture time as its modification time;\n"
    "PNG and JPEG files carry it as EXIF DateTimeOriginal with Make, Model and\n"
    "Software. Every get and thumbs records its files in DIR/.velmora-import.\n"
    "\n"
    "settings (config KEY=VALUE):\n";

const char* const kUsageTail =
    "\n"
    "exit status: 0 success, 1 camera or transfer failure, 2 usage, 3 bad input\n"
    "file (also a damaged import journal), 4 output file error (also a file that\n"
    "did not read back for --delete: its picture stays on the camera), 130\n"
    "interrupted.\n";

}  // namespace

void PrintUsage() {
    std::printf(kUsageHead, kDefaultTemplate, kDefaultThumbnailTemplate);
    std::fputs(kSdkConfigHelp, stdout);
    std::fputs(kUsageTail, stdout);
}

namespace {

CliError Usage(const std::string& message) {
    return {kExitUsage, message + " (see velmora-cli --help)"};
}

std::optional<long> ParseNumber(const std::string& text) {
    long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Empty when the template makes a usable file name in the output directory.
std::string NameTemplateProblem(const std::string& pattern) {
    if (pattern.empty()) return "the name template cannot be empty";
    if (pattern == "." || pattern == "..") return "the name template cannot be '" + pattern + "'";
    if (pattern.find('/') != std::string::npos) return "a name template is a file name without '/'";
    for (unsigned char c : pattern)
        if (c < 0x20 || c == 0x7F) return "the name template cannot hold control characters";
    return "";
}

}  // namespace

std::variant<CliOptions, CliError> ParseCommandLine(int argc, char** argv) {
    CliOptions options;
    bool sawOverwrite = false, sawSkip = false;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto value = [&]() -> std::optional<std::string> {
            if (i + 1 >= argc) return std::nullopt;
            return std::string(argv[++i]);
        };
        if (arg == "-h" || arg == "--help") {
            options.help = true;
        } else if (arg == "-q" || arg == "--quiet") {
            options.quiet = true;
        } else if (arg == "--json") {
            options.json = true;
        } else if (arg == "--yes") {
            options.yes = true;
        } else if (arg == "--overwrite") {
            sawOverwrite = true;
            options.existing = ExistingFilePolicy::kOverwrite;
        } else if (arg == "--skip-existing") {
            sawSkip = true;
            options.existing = ExistingFilePolicy::kSkip;
        } else if (arg == "--thumbs") {
            options.thumbnails = true;
        } else if (arg == "--new") {
            options.onlyNew = true;
        } else if (arg == "--delete") {
            options.deleteAfter = true;
        } else if (arg == "--grey" || arg == "--gray") {
            options.render.grey = true;
        } else if (arg == "-c" || arg == "--camera" || arg == "-p" || arg == "--port" ||
                   arg == "-o" || arg == "--output" || arg == "-f" || arg == "--format" ||
                   arg == "-n" || arg == "--name" || arg == "--index" || arg == "--rotate" ||
                   arg == "--trace" || arg == "-j" || arg == "--jobs" || arg == "--quality") {
            auto v = value();
            if (!v) return Usage(arg + " needs a value");
            if (arg == "-c" || arg == "--camera") {
                if (*v == "auto") {
                    options.camera = CameraModel::kAuto;
                } else if (*v == "tarq") {
                    options.camera = CameraModel::kTarq;
                } else if (*v == "zolk") {
                    options.camera = CameraModel::kZolk;
                } else if (*v == "wemb") {
                    options.camera = CameraModel::kWemb;
                } else {
                    return Usage("unknown camera '" + *v + "'");
                }
            } else if (arg == "-p" || arg == "--port") {
                options.port = *v;
            } else if (arg == "--trace") {
                if (v->empty()) return Usage("--trace needs a file");
                options.tracePath = *v;
            } else if (arg == "-o" || arg == "--output") {
                if (v->empty()) return Usage("the output directory cannot be empty");
                options.outputDirectory = *v;
            } else if (arg == "-f" || arg == "--format") {
                auto formats = ParseOutputFormats(*v);
                if (!formats) return Usage("bad format list '" + *v + "'");
                options.formats = *formats;
            } else if (arg == "-n" || arg == "--name") {
                if (std::string problem = NameTemplateProblem(*v); !problem.empty())
                    return Usage(problem);
                options.nameTemplate = *v;
            } else if (arg == "--index") {
                auto n = ParseNumber(*v);
                if (!n || *n < 0 || *n > 999999999) return Usage("bad index '" + *v + "'");
                options.firstIndex = static_cast<uint32_t>(*n);
            } else if (arg == "--quality") {
                auto n = ParseNumber(*v);
                if (!n || *n < 1 || *n > 100)
                    return Usage("bad JPEG quality '" + *v + "' (1..100)");
                options.jpegQuality = static_cast<int>(*n);
            } else if (arg == "-j" || arg == "--jobs") {
                auto n = ParseNumber(*v);
                if (!n || *n < 1 || *n > 1024) return Usage("bad job count '" + *v + "'");
                options.jobs = static_cast<unsigned>(*n);
            } else {
                auto n = ParseNumber(*v);
                if (*v == "auto") {
                    options.render.rotation = 4;
                } else if (n && *n >= 0 && *n <= 3) {
                    options.render.rotation = static_cast<int>(*n);
                } else {
                    return Usage("bad rotation '" + *v + "'");
                }
            }
        } else if (arg.size() > 1 && arg[0] == '-') {
            return Usage("unknown option '" + arg + "'");
        } else if (options.command.empty()) {
            options.command = arg;
        } else {
            options.arguments.push_back(arg);
        }
    }
    if (sawOverwrite && sawSkip) return Usage("--overwrite and --skip-existing exclude each other");
    if (options.command.empty() && !options.help) return Usage("no command given");
    return options;
}

}  // namespace velmora::cli
