/*
 * Turns the argument list into a CamsimOptions in two stages. A single pass over the arguments
 * fills the options and stops at the first bad one; checks on combinations follow, once everything
 * has been seen, so the order of arguments does not matter to them. Failures come back as nullopt
 * with a message in `error`, and nothing is printed here. The help text is assembled separately,
 * with the fault syntax appended from the fault plan's own help.
 */
#include "camsim_options.h"

#include <charconv>
#include <string_view>

namespace velmora::camsim {
namespace {

// Accepts plain decimal digits only: from_chars takes no leading space or plus sign, and `next ==
// end` rejects a tail as in "12x". An empty text fails as well. `*value` can be overwritten even
// when the result is false, as with "256" against a limit of 255, so callers must look at the
// result first.
bool ParseCount(std::string_view text, unsigned limit, unsigned* value) {
    const char* end = text.data() + text.size();
    auto [next, ec] = std::from_chars(text.data(), end, *value);
    return ec == std::errc() && next == end && *value <= limit;
}

}  // namespace

std::optional<CamsimOptions> ParseCamsimOptions(std::span<const char* const> args,
                                                std::string* error) {
    CamsimOptions options;
    bool modelSeen = false;
    bool ptySeen = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Advances `i`, so the loop does not see the value as an argument of its own. The next
        // argument is taken whatever it looks like: "--log --pty" logs to a file named "--pty".
        auto value = [&](const char* name) -> std::optional<std::string_view> {
            if (i + 1 >= args.size()) {
                *error = std::string(name) + " needs a value";
                return std::nullopt;
            }
            return std::string_view(args[++i]);
        };
        // Returns at once, so help needs no camera model and skips the combination checks. A bad
        // argument before it still fails first.
        if (arg == "--help" || arg == "-h") {
            options.help = true;
            return options;
        } else if (arg == "tarq" || arg == "zolk" || arg == "wemb") {
            // A second model is refused even if it repeats the first.
            if (modelSeen) {
                *error = "only one camera model may be given";
                return std::nullopt;
            }
            modelSeen = true;
            options.camera = arg == "tarq"   ? CameraModel::Tarq
                             : arg == "zolk" ? CameraModel::Zolk
                                             : CameraModel::Wemb;
        } else if (arg == "--line") {
            auto v = value("--line");
            // An empty path must not get through, because an empty socketPath stands for the
            // pseudo-terminal. If the value is missing altogether, the lambda has already set the
            // message.
            if (!v || v->empty()) {
                if (v) *error = "--line needs a socket path";
                return std::nullopt;
            }
            options.socketPath = *v;
        } else if (arg == "--pty") {
            // The pseudo-terminal is the default, so this only has to be remembered for the
            // conflict with --line.
            ptySeen = true;
        } else if (arg == "--images") {
            auto v = value("--images");
            if (!v) return std::nullopt;
            options.content.imagesFolder = *v;
        } else if (arg == "--scene") {
            auto v = value("--scene");
            if (!v) return std::nullopt;
            options.content.scene = SceneByName(*v);
            if (!options.content.scene) {
                *error =
                    "unknown scene \"" + std::string(*v) + "\" (chart, gradient, zoneplate, photo)";
                return std::nullopt;
            }
        } else if (arg == "--count" || arg == "--card") {
            auto v = value(arg == "--count" ? "--count" : "--card");
            unsigned n = 0;
            if (!v) return std::nullopt;
            // `n` is read only after ParseCount has succeeded.
            if (!ParseCount(*v, 255, &n)) {
                *error = std::string(arg) + " needs a number from 0 to 255";
                return std::nullopt;
            }
            if (arg == "--count") {
                options.count = n;
            } else {
                // The optional keeps "--card 0", a card without pictures, apart from no card at
                // all.
                options.card = n;
            }
        } else if (arg == "--timing") {
            options.timing = true;
        } else if (arg == "--faults") {
            auto v = value("--faults");
            if (!v) return std::nullopt;
            // Parse is handed `error` directly, so its message is passed on unchanged. A repeated
            // --faults replaces the earlier plan and does not add to it.
            std::optional<FaultPlan> plan = FaultPlan::Parse(*v, error);
            if (!plan) return std::nullopt;
            options.faults = *plan;
        } else if (arg == "--log") {
            auto v = value("--log");
            if (!v) return std::nullopt;
            options.logPath = *v;
        } else if (arg == "--boot") {
            options.boot = true;
        } else {
            *error = "unknown argument \"" + std::string(arg) + "\"";
            return std::nullopt;
        }
    }
    // This comes before the checks on the camera, since `camera` holds Tarq by default and would
    // otherwise pass for a choice the user made.
    if (!modelSeen) {
        *error = "name the camera: tarq, zolk or wemb";
        return std::nullopt;
    }
    if (ptySeen && !options.socketPath.empty()) {
        *error = "--line and --pty exclude each other";
        return std::nullopt;
    }
    if (!options.content.imagesFolder.empty() && options.content.scene) {
        *error = "--images and --scene exclude each other";
        return std::nullopt;
    }
    // Tests whether a card was given, not how many pictures it holds, so "zolk --card 0" is
    // refused too.
    if (options.card && options.camera != CameraModel::Tarq) {
        *error = "--card is for the Tarq camera";
        return std::nullopt;
    }
    if (options.boot && options.camera == CameraModel::Wemb) {
        *error = "--boot is for the Tarq and Zolk cameras";
        return std::nullopt;
    }
    return options;
}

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
