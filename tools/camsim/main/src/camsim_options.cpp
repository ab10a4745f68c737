/*
 * Turns the program's arguments into a CamsimOptions in one pass from left to right. An argument
 * is tried as a camera name, then as a flag, then as an option that takes the next argument as its
 * value. The table entries write into one ParseState, and the first failure ends the pass with no
 * options returned. Rules that involve several arguments are checked after the pass, so the camera
 * name may stand before or after the options it restricts. A help request returns at once and
 * skips those rules.
 */
#include "camsim_options.h"

#include <charconv>
#include <string_view>
#include <utility>

namespace velmora::camsim {
namespace {

// The whole text must be a plain decimal number: "", "-1", "+5" and "12x" all give false. A number
// above `limit` gives false too but has already been stored in *value, so the caller must not use
// it then.
bool ParseCount(std::string_view text, unsigned limit, unsigned* value) {
    const char* end = text.data() + text.size();
    auto [next, ec] = std::from_chars(text.data(), end, *value);
    return ec == std::errc() && next == end && *value <= limit;
}

// What the command line has said so far; the options that exclude each
// other are checked once it has all been read.
struct ParseState {
    CamsimOptions options;
    // Needed because `options.camera` starts as Tarq, so its value alone cannot tell a named
    // camera from the default.
    bool modelSeen = false;
    // An empty socket path already means a pseudo-terminal, so --pty changes no option; it is
    // remembered for the clash with --line.
    bool ptySeen = false;
    // Borrowed from the caller of ParseCamsimOptions; it must be set before the first argument is
    // handled, because Fail writes through it.
    std::string* error = nullptr;

    // Returns false in every case, so that a handler can report and give up in one return
    // statement.
    bool Fail(std::string message) {
        *error = std::move(message);
        return false;
    }
};

struct FlagOption {
    std::string_view name;
    // A plain function pointer: the table's lambdas can capture nothing and reach the options
    // through the state they are passed.
    void (*apply)(ParseState&);
};

// False with the state's error filled when the value is bad.
struct ValueOption {
    std::string_view name;
    bool (*apply)(ParseState&, std::string_view value);
};

// A new entry is accepted by ParseArgument without further changes, but the usage text in
// CamsimHelp is written separately.
const FlagOption kFlagOptions[] = {
    {"--pty", [](ParseState& s) { s.ptySeen = true; }},
    {"--timing", [](ParseState& s) { s.options.timing = true; }},
    {"--boot", [](ParseState& s) { s.options.boot = true; }},
};

bool SetCount(ParseState& s, std::string_view name, std::string_view v, unsigned* n) {
    if (ParseCount(v, 255, n)) return true;
    return s.Fail(std::string(name) + " needs a number from 0 to 255");
}

const ValueOption kValueOptions[] = {
    {"--line",
     [](ParseState& s, std::string_view v) {
         // An empty path would otherwise select the pseudo-terminal, the opposite of what --line
         // asks for.
         if (v.empty()) return s.Fail("--line needs a socket path");
         s.options.socketPath = v;
         return true;
     }},
    {"--images",
     [](ParseState& s, std::string_view v) {
         s.options.content.imagesFolder = v;
         return true;
     }},
    {"--scene",
     [](ParseState& s, std::string_view v) {
         // The result is stored even when no scene was found; the empty optional then leads to
         // Fail, whose false ends the parse.
         s.options.content.scene = SceneByName(v);
         return s.options.content.scene || s.Fail("unknown scene \"" + std::string(v) +
                                                  "\" (chart, gradient, zoneplate, photo)");
     }},
    {"--count",
     [](ParseState& s, std::string_view v) { return SetCount(s, "--count", v, &s.options.count); }},
    {"--card",
     [](ParseState& s, std::string_view v) {
         // Read into a local first, so that `card` gets a value only from a good number. "--card
         // 0" is therefore still a given card, and ConflictOf refuses it for a Zolk.
         unsigned n = 0;
         if (!SetCount(s, "--card", v, &n)) return false;
         s.options.card = n;
         return true;
     }},
    {"--faults",
     [](ParseState& s, std::string_view v) {
         // The plan parser gets the error string directly, so no call to Fail follows here.
         std::optional<FaultPlan> plan = FaultPlan::Parse(v, s.error);
         if (plan) s.options.faults = *plan;
         return plan.has_value();
     }},
    {"--log",
     [](ParseState& s, std::string_view v) {
         s.options.logPath = v;
         return true;
     }},
};

bool SetModel(ParseState& s, std::string_view arg) {
    // Naming the same camera twice is refused as well.
    if (s.modelSeen) return s.Fail("only one camera model may be given");
    s.modelSeen = true;
    // Whatever is neither "tarq" nor "zolk" becomes Wemb, so ParseArgument must let only the three
    // known names through; a further model needs a change in both places.
    s.options.camera = arg == "tarq"   ? CameraModel::Tarq
                       : arg == "zolk" ? CameraModel::Zolk
                                       : CameraModel::Wemb;
    return true;
}

// One argument, with the value it takes from the next one; `i` moves past
// what was used.
bool ParseArgument(ParseState& s, std::span<const char* const> args, size_t& i) {
    const std::string_view arg = args[i];
    if (arg == "tarq" || arg == "zolk" || arg == "wemb") return SetModel(s, arg);
    for (const FlagOption& flag : kFlagOptions) {
        if (arg != flag.name) continue;
        flag.apply(s);
        return true;
    }
    for (const ValueOption& option : kValueOptions) {
        if (arg != option.name) continue;
        // Checked before the index moves, so that an option at the end of the line does not read
        // past the arguments.
        if (i + 1 >= args.size()) return s.Fail(std::string(arg) + " needs a value");
        // The value is taken as it stands: "--log tarq" names a log file, not a camera. For
        // "--count 3" at index 0, `i` becomes 1 here and the caller's loop moves it on to 2.
        return option.apply(s, args[++i]);
    }
    return s.Fail("unknown argument \"" + std::string(arg) + "\"");
}

// The first rule the whole line breaks, or null.
const char* ConflictOf(const ParseState& s) {
    const CamsimOptions& o = s.options;
    // The missing camera comes first because the later rules compare `o.camera`, which would
    // otherwise be the default: "--card 2" alone asks for the camera's name.
    const std::pair<bool, const char*> kRules[] = {
        {!s.modelSeen, "name the camera: tarq, zolk or wemb"},
        {s.ptySeen && !o.socketPath.empty(), "--line and --pty exclude each other"},
        {!o.content.imagesFolder.empty() && o.content.scene.has_value(),
         "--images and --scene exclude each other"},
        {o.card.has_value() && o.camera != CameraModel::Tarq, "--card is for the Tarq camera"},
        {o.boot && o.camera == CameraModel::Wemb, "--boot is for the Tarq and Zolk cameras"},
    };
    for (const auto& [broken, message] : kRules)
        if (broken) return message;
    return nullptr;
}

}  // namespace

std::optional<CamsimOptions> ParseCamsimOptions(std::span<const char* const> args,
                                                std::string* error) {
    ParseState state;
    state.error = error;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Works without a camera name, but a bad argument before it still fails, and an option
        // that takes a value swallows it: "--log --help" names a file.
        if (arg == "--help" || arg == "-h") {
            state.options.help = true;
            return state.options;
        }
        if (!ParseArgument(state, args, i)) return std::nullopt;
    }
    if (const char* conflict = ConflictOf(state)) {
        *error = conflict;
        return std::nullopt;
    }
    return state.options;
}

// The default of 4 pictures quoted here repeats the initialiser of CamsimOptions::count; the two
// must change together.
std::string CamsimHelp() {
    return std::string(
               "usage: velmora-camsim tarq|zolk|wemb [--line SOCKET | --pty]\n"
               "                      [--images DIR | --scene NAME] [--count N] [--card M]\n"
               "                      [--timing] [--faults SPEC] [--log FILE] [--boot]\n"
               "\n"
               "Simulates a camera on a serial line. The first line of standard output names\n"
               "the device for the host (VELMORA_COMn): sim:SOCKET or /dev/pts/N. Runs until\n"
               "killed or until its parent ends.\n"
               "\n"
               "  --line SOCKET  serve the virtual line at SOCKET: rates and breaks are seen,\n"
               "                 bytes at a rate other than the camera's are noise to it\n"
               "  --pty          serve a pseudo-terminal (the default): rates and breaks do\n"
               "                 not show there, the camera follows the protocol logically\n"
               "  --scene NAME   built-in pictures starting with NAME, then cycling:\n"
               "                 chart (colour chart with grey steps), gradient, zoneplate,\n"
               "                 photo (a photo-like mixed scene)\n"
               "  --images DIR   pictures from the .ppm and .png files of DIR, in name order,\n"
               "                 scaled and cropped to the camera's size\n"
               "  --count N      pictures in the camera's (internal) memory, default 4\n"
               "  --card M       Tarq: a memory card holding M pictures (native files)\n"
               "  --timing       every byte takes as long as on a real cable at the line rate\n"
               "  --faults SPEC  inject faults, see below\n"
               "  --log FILE     one line per exchange: what the host sent, what the camera did\n"
               "  --boot         Tarq: start in boot mode, waiting for a firmware download;\n"
               "                 Zolk: start in the loader\n"
               "\n") +
           FaultSpecHelp();
}

}  // namespace velmora::camsim
