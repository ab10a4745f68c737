/*
 * Collects the serial devices to probe, giving each physical device one entry. The order of the
 * searches matters: the first name found for a device is kept, and later names for it are dropped.
 */
#include "serial_devices.h"

#include <glob.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>

#include "velmora/serial_port.h"

namespace velmora::cli {
namespace {

// ttyS2 before ttyS10.
bool NaturalLess(const std::string& a, const std::string& b) {
    size_t digitsA = a.find_last_not_of("0123456789") + 1;
    size_t digitsB = b.find_last_not_of("0123456789") + 1;
    // Numbers are compared only after equal prefixes: "/dev/ttyS2" precedes "/dev/ttyS10" since 2
    // < 10. Names without trailing digits compare as text, because std::stoul throws on an empty
    // string.
    if (a.compare(0, digitsA, b, 0, digitsB) != 0 || digitsA == a.size() || digitsB == b.size())
        return a < b;
    return std::stoul(a.substr(digitsA)) < std::stoul(b.substr(digitsB));
}

std::vector<std::string> Glob(const std::string& pattern) {
    glob_t found{};
    std::vector<std::string> paths;
    if (::glob(pattern.c_str(), 0, nullptr, &found) == 0)
        paths.assign(found.gl_pathv, found.gl_pathv + found.gl_pathc);
    ::globfree(&found);
    std::sort(paths.begin(), paths.end(), NaturalLess);
    return paths;
}

// The same device under two names (a mapped COM port, a link) is probed once.
std::string Identity(const std::string& device) {
    // A path that cannot be resolved counts under its own name, so it is still listed.
    std::error_code ec;
    auto canonical = std::filesystem::canonical(device, ec);
    return ec ? device : canonical.string();
}

}  // namespace

std::vector<SerialCandidate> ListSerialCandidates() {
    const char* root = std::getenv("VELMORA_DEVICE_ROOT");
    const std::string folder = root && *root ? root : "/dev";
    std::vector<SerialCandidate> candidates;
    std::set<std::string> seen;
    auto add = [&](const std::string& port, const std::string& device, bool quiet) {
        // If COM2 maps to /dev/ttyS1, it is listed as "COM2" with quiet off, and the later ttyS1
        // is dropped. A COM port mapped to a listed ttyUSB0 adds nothing.
        if (seen.insert(Identity(device)).second) candidates.push_back({port, quiet});
    };
    for (const char* kind : {"ttyUSB*", "ttyACM*"})
        for (const auto& device : Glob(folder + "/" + kind)) add(device, device, false);
    for (int n = 1; n <= 4; ++n) {
        const std::string name = "COM" + std::to_string(n);
        if (std::getenv(("VELMORA_" + name).c_str())) add(name, SerialResolvePortName(name), false);
    }
    for (const auto& device : Glob(folder + "/ttyS*")) add(device, device, true);
    return candidates;
}

}  // namespace velmora::cli
