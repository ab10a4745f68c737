/*
 * Turns argv into a CliOptions, or into a usage error at the first argument that does not fit.
 * Each argument is looked up in a table of plain flags, then in one of options that take a value;
 * what matches neither and is no option becomes the command or one of its arguments. The table
 * entries write straight into a shared ParseState, so a repeated option overwrites what it set
 * before. Rules that span several options are checked after the last argument, which leaves their
 * order on the command line free.
 */
#include "cli_options.h"

#include <charconv>
#include <cstdio>
#include <utility>

#include "default_names.h"
#include "sdk_config.h"

namespace velmora::cli {

namespace {

// This text is a printf format, unlike the tail: its two %s take the default picture and thumbnail
// templates, in that order. A literal percent sign must be doubled here, so that "%%Y" prints as
// "%Y".
const char* const kUsageHead =
    "usage: velmora-cli [-c|--camera tarq|zolk|wemb|auto] [-p|--port PORT] [-q|--quiet] [--json]\n"
    "                   [--trace FILE] COMMAND [ARGS] [OUTPUT OPTIONS]\n"
    "\n"
    "Fetches pictures from a Tarq, Zolk or Wemb camera on a serial port, and\n"
    "converts native picture files (.QPX) without a camera.\n"
    "\n"
    "PORT is COM1..COM4 (mapped through VELMORA_COMn, else /dev/ttyS0..3), a\n"
    "device path such as /dev/ttyUSB0, sim:SOCKET for the camera simulator, or\n"
    "auto: the one camera detect finds (refused, with the list, when it finds several).\n"
    "--trace FILE appends what goes over the line to FILE (as VELMORA_TRACE=FILE).\n"
    "The default camera 'auto' tries a Tarq, then a Zolk camera; a Wemb camera\n"
    "must be named.\n"
    "\n"
    "commands:\n"
    "  detect                 probe every serial port at once: which camera is where\n"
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
    "  --hook CMD             get, thumbs: run CMD with /bin/sh -c for every file\n"
    "                         written, once the picture's files are on disk, with\n"
    "                         VELMORA_FILE, VELMORA_PICTURE, VELMORA_CAMERA,\n"
    "                         VELMORA_CAPTURE_TIME (ISO 8601, empty when unknown) and\n"
    "                         VELMORA_FORMAT set; a failing hook ends the run (exit 5)\n"
    "  --progress auto|json   json: one JSON object per line on standard error (start,\n"
    "                         picture, progress, file, warning, error, end); auto\n"
    "                         (default): a progress bar when standard error is a\n"
    "                         terminal\n"
    "\n"
    "--json prints JSON for detect, status, list, get, thumbs, take, config, info and\n"
    "convert (get, thumbs, convert: one object per picture with the files written\n"
    "and their sizes, or its error); delete and firmware refuse it.\n"
    "\n"
    "get and thumbs give every file the capture time as its modification time;\n"
    "PNG and JPEG files carry it as EXIF DateTimeOriginal with Make, Model and\n"
    "Software. Every get and thumbs records its files in DIR/.velmora-import.\n"
    "\n"
    "settings (config KEY=VALUE):\n";

// Printed with fputs, so a percent sign in here would stand for itself and must not be doubled.
const char* const kUsageTail =
    "\n"
    "exit status: 0 success, 1 camera or transfer failure (detect: no camera\n"
    "found), 2 usage (also a file that is no firmware), 3 bad input file (also a\n"
    "damaged import journal), 4 output file error (also a file that did not read\n"
    "back for --delete: its picture stays on the camera), 5 the --hook command\n"
    "failed, 130 interrupted.\n";

}  // namespace

void PrintUsage() {
    // The head ends with the settings heading, so the SDK's settings help has to come directly
    // after it and before the tail.
    std::printf(kUsageHead, kDefaultTemplate, kDefaultThumbnailTemplate);
    std::fputs(kSdkConfigHelp, stdout);
    std::fputs(kUsageTail, stdout);
}

namespace {

// Gives a mistake on the command line exit status 2 and a pointer to the help; the message itself
// should not end with a full stop.
CliError Usage(const std::string& message) {
    return {kExitUsage, message + " (see velmora-cli --help)"};
}

// Accepts a decimal number only if it fills the whole text: "12" gives 12, while "12x", "" and "
// 12" give nothing. from_chars also refuses a leading plus sign and reports a value too large for
// a long, but it does take a minus sign, so callers check the lower bound as well as the upper.
std::optional<long> ParseNumber(const std::string& text) {
    long value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Empty when the template makes a usable file name in the output directory.
std::string NameTemplateProblem(const std::string& pattern) {
    if (pattern.empty()) return "the name template cannot be empty";
    // Both names stand for directories, so no file could be created under them.
    if (pattern == "." || pattern == "..") return "the name template cannot be '" + pattern + "'";
    if (pattern.find('/') != std::string::npos) return "a name template is a file name without '/'";
    // The character type matters: as a signed char, a UTF-8 byte such as 0xC3 would be negative,
    // count as below 0x20 and make an accented name fail.
    for (unsigned char c : pattern)
        if (c < 0x20 || c == 0x7F) return "the name template cannot hold control characters";
    return "";
}

// What the command line has said so far; the two existing-file choices are
// checked against each other once it has all been read.
struct ParseState {
    // Starts with the defaults of CliOptions, so an option that is not given keeps its default.
    CliOptions options;
    // options.existing keeps only the later of the two choices. These two marks remember that both
    // were given, which the final check needs.
    bool sawOverwrite = false;
    bool sawSkip = false;
};

using Flag = void (*)(ParseState&);
using ValueStep = std::optional<CliError> (*)(ParseState&, const std::string& value);

// An option without a value; applying it cannot fail, so its function returns nothing.
struct FlagOption {
    const char* shortName;  // nullptr when there is none
    const char* longName;
    Flag apply;
};

// An option that needs a value. Its function checks the text and stores it, and returns an error
// only when the text is refused.
struct ValueOption {
    const char* shortName;
    const char* longName;
    ValueStep apply;
};

// The lambdas capture nothing, which lets them convert to plain function pointers. A short name
// may be null, but each entry needs a long name, because FindOption compares with it
// unconditionally.
const FlagOption kFlagOptions[] = {
    {"-h", "--help", [](ParseState& s) { s.options.help = true; }},
    {"-q", "--quiet", [](ParseState& s) { s.options.quiet = true; }},
    {nullptr, "--json", [](ParseState& s) { s.options.json = true; }},
    {nullptr, "--yes", [](ParseState& s) { s.options.yes = true; }},
    {nullptr, "--overwrite",
     [](ParseState& s) {
         s.sawOverwrite = true;
         s.options.existing = ExistingFilePolicy::kOverwrite;
     }},
    {nullptr, "--skip-existing",
     [](ParseState& s) {
         s.sawSkip = true;
         s.options.existing = ExistingFilePolicy::kSkip;
     }},
    {nullptr, "--thumbs", [](ParseState& s) { s.options.thumbnails = true; }},
    {nullptr, "--new", [](ParseState& s) { s.options.onlyNew = true; }},
    {nullptr, "--delete", [](ParseState& s) { s.options.deleteAfter = true; }},
    {nullptr, "--grey", [](ParseState& s) { s.options.render.grey = true; }},
    {nullptr, "--gray", [](ParseState& s) { s.options.render.grey = true; }},
};

std::optional<CliError> SetCamera(ParseState& s, const std::string& v) {
    static const std::pair<const char*, CameraModel> kModels[] = {
        {"auto", CameraModel::kAuto},
        {"tarq", CameraModel::kTarq},
        {"zolk", CameraModel::kZolk},
        {"wemb", CameraModel::kWemb},
    };
    // The match is exact and case-sensitive: "tarq" is found, "Tarq" is an unknown camera.
    for (const auto& [name, model] : kModels) {
        if (v != name) continue;
        s.options.camera = model;
        return std::nullopt;
    }
    return Usage("unknown camera '" + v + "'");
}

std::optional<CliError> SetPort(ParseState& s, const std::string& v) {
    // The text is stored unchecked; what it means, "auto" included, is settled only when the
    // camera is opened.
    s.options.port = v;
    return std::nullopt;
}

std::optional<CliError> SetTrace(ParseState& s, const std::string& v) {
    if (v.empty()) return Usage("--trace needs a file");
    s.options.tracePath = v;
    return std::nullopt;
}

std::optional<CliError> SetOutputDirectory(ParseState& s, const std::string& v) {
    if (v.empty()) return Usage("the output directory cannot be empty");
    s.options.outputDirectory = v;
    return std::nullopt;
}

std::optional<CliError> SetFormats(ParseState& s, const std::string& v) {
    auto formats = ParseOutputFormats(v);
    if (!formats) return Usage("bad format list '" + v + "'");
    // The new list replaces the old one, the BMP default included: "-f png" writes no BMP, and of
    // two -f options the later one counts. Several formats have to come in one comma list.
    s.options.formats = *formats;
    return std::nullopt;
}

std::optional<CliError> SetNameTemplate(ParseState& s, const std::string& v) {
    if (std::string problem = NameTemplateProblem(v); !problem.empty()) return Usage(problem);
    s.options.nameTemplate = v;
    return std::nullopt;
}

std::optional<CliError> SetFirstIndex(ParseState& s, const std::string& v) {
    auto n = ParseNumber(v);
    // The range is checked on the long, before the cast. The upper limit has nine digits and fits
    // in 32 bits, so the cast cannot change the value.
    if (!n || *n < 0 || *n > 999999999) return Usage("bad index '" + v + "'");
    s.options.firstIndex = static_cast<uint32_t>(*n);
    return std::nullopt;
}

std::optional<CliError> SetJobs(ParseState& s, const std::string& v) {
    auto n = ParseNumber(v);
    // 0 is refused here because in CliOptions it stands for a job count that was not given,
    // meaning one per processor.
    if (!n || *n < 1 || *n > 1024) return Usage("bad job count '" + v + "'");
    s.options.jobs = static_cast<unsigned>(*n);
    return std::nullopt;
}

std::optional<CliError> SetJpegQuality(ParseState& s, const std::string& v) {
    auto n = ParseNumber(v);
    if (!n || *n < 1 || *n > 100) return Usage("bad JPEG quality '" + v + "' (1..100)");
    s.options.jpegQuality = static_cast<int>(*n);
    return std::nullopt;
}

std::optional<CliError> SetRotation(ParseState& s, const std::string& v) {
    if (v == "auto") {
        // 4 lies just outside the quarter turns 0 to 3 and marks the rotation as automatic. It can
        // be reached only through the word: "--rotate 4" fails the range check below.
        s.options.render.rotation = 4;
        return std::nullopt;
    }
    auto n = ParseNumber(v);
    if (!n || *n < 0 || *n > 3) return Usage("bad rotation '" + v + "'");
    s.options.render.rotation = static_cast<int>(*n);
    return std::nullopt;
}

std::optional<CliError> SetHook(ParseState& s, const std::string& v) {
    if (v.empty()) return Usage("--hook needs a command");
    s.options.hook = v;
    return std::nullopt;
}

std::optional<CliError> SetProgress(ParseState& s, const std::string& v) {
    if (v != "auto" && v != "json") return Usage("bad progress '" + v + "' (auto or json)");
    // Both words assign the field, so a later "--progress auto" takes back an earlier "--progress
    // json".
    s.options.jsonProgress = v == "json";
    return std::nullopt;
}

// The value may follow as the next argument or, for the long names, after an equals sign;
// ParseArgument handles both forms, so the functions here see just the value.
const ValueOption kValueOptions[] = {
    {"-c", "--camera", SetCamera},        {"-p", "--port", SetPort},
    {nullptr, "--trace", SetTrace},       {"-o", "--output", SetOutputDirectory},
    {"-f", "--format", SetFormats},       {"-n", "--name", SetNameTemplate},
    {nullptr, "--index", SetFirstIndex},  {"-j", "--jobs", SetJobs},
    {nullptr, "--rotate", SetRotation},   {nullptr, "--hook", SetHook},
    {nullptr, "--progress", SetProgress}, {nullptr, "--quality", SetJpegQuality},
};

// Searches either table, hence the template; the result points into the table, or is null when
// nothing matches. The short name is tested for null first, since comparing a std::string with a
// null pointer is undefined. Names must match in full, so abbreviations are not found.
template <typename Table>
auto FindOption(const Table& table, const std::string& arg) -> decltype(&table[0]) {
    for (const auto& option : table)
        if ((option.shortName && arg == option.shortName) || arg == option.longName) return &option;
    return nullptr;
}

// One argument, with the value it takes from the next one; `i` moves past
// what was used.
std::optional<CliError> ParseArgument(ParseState& state, int argc, char** argv, int& i) {
    std::string arg = argv[i];
    if (const auto* flag = FindOption(kFlagOptions, arg)) {
        flag->apply(state);
        return std::nullopt;
    }
    if (const auto* option = FindOption(kValueOptions, arg)) {
        // The next argument is taken as the value whatever it looks like: "--index -5" hands "-5"
        // to SetFirstIndex, which refuses it, and "-o --json" names a directory "--json". The
        // increment of i keeps the caller's loop from reading the value again as an argument.
        if (i + 1 >= argc) return Usage(arg + " needs a value");
        return option->apply(state, argv[++i]);
    }
    // --name=VALUE as well as --name VALUE
    if (size_t equals = arg.find('='); arg.starts_with("--") && equals != std::string::npos) {
        // The split is at the first equals sign, so "--hook=A=B" passes "A=B". Only options with a
        // value are looked up: "--quiet=1" finds nothing here and ends as an unknown option. An
        // empty value, as in "--name=", still reaches the option's own check.
        if (const auto* option = FindOption(kValueOptions, arg.substr(0, equals)))
            return option->apply(state, arg.substr(equals + 1));
    }
    // A lone "-" is let through as an ordinary argument. A short option with its value attached,
    // such as "-j4", matches no table entry and is refused here.
    if (arg.size() > 1 && arg[0] == '-') return Usage("unknown option '" + arg + "'");
    // The first plain argument is the command and later ones belong to it, wherever options stand
    // between them: "-q get -o out 1-3" gives the command "get" with the single argument "1-3".
    if (state.options.command.empty())
        state.options.command = arg;
    else
        state.options.arguments.push_back(arg);
    return std::nullopt;
}

}  // namespace

// Reading starts at 1 because argv[0] is the program's name. ParseArgument may move i further when
// it uses up a value.
std::variant<CliOptions, CliError> ParseCommandLine(int argc, char** argv) {
    ParseState state;
    for (int i = 1; i < argc; ++i)
        if (auto error = ParseArgument(state, argc, argv, i)) return *error;
    if (state.sawOverwrite && state.sawSkip)
        return Usage("--overwrite and --skip-existing exclude each other");
    // Help needs no command, so a bare "--help" gets through; a bad option next to it has already
    // been reported by the loop.
    if (state.options.command.empty() && !state.options.help) return Usage("no command given");
    if (state.options.hook && state.options.command != "get" && state.options.command != "thumbs")
        return Usage("--hook is for get and thumbs");
    return state.options;
}

}  // namespace velmora::cli
