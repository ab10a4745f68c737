/*
 * Turns the --faults text into a list of faults and tells, for a given ordinal, which of them
 * applies. The text is split at commas, each item is read from left to right by a view that
 * shrinks as parts are recognised, and the first bad item gives up the whole plan with a message.
 * Lookups change nothing in the plan, so the caller keeps the count of commands, blocks or
 * pictures and may ask about one ordinal repeatedly.
 */
#include "camsim/fault_plan.h"

#include <charconv>

namespace velmora::camsim {
namespace {

struct KindName {
    const char* name;
    FaultKind kind;
};

// Names are compared exactly, case included; a kind without an entry here cannot be asked for in
// the text.
constexpr KindName kKindNames[] = {
    {"checksum", FaultKind::Checksum}, {"silent", FaultKind::Silent}, {"busy", FaultKind::Busy},
    {"nak", FaultKind::Nak},           {"extra", FaultKind::Extra},   {"stall", FaultKind::Stall},
    {"drop", FaultKind::Drop},         {"cut", FaultKind::Cut},
};

// Takes a decimal number off the front of `text`, leaving `text` untouched on failure. from_chars
// accepts no sign or leading space here and reports a value beyond 32 bits as an error, so "-1"
// and "4294967296" are both refused.
bool ParseNumber(std::string_view& text, uint32_t* value) {
    const char* end = text.data() + text.size();
    auto [next, ec] = std::from_chars(text.data(), end, *value);
    if (ec != std::errc() || next == text.data()) return false;
    text.remove_prefix(static_cast<size_t>(next - text.data()));
    return true;
}

// Reads one item: "stall@5x2:4000" gives first 5, repeat 2 and stallMs 4000, with nothing left in
// `rest`.
std::optional<Fault> ParseItem(std::string_view item, std::string* error) {
    const size_t at = item.find('@');
    // Without an '@' this is the whole item, so a misspelt name is reported as unknown before the
    // missing @N is.
    const std::string_view name = item.substr(0, at);
    Fault fault;
    bool known = false;
    for (const KindName& k : kKindNames) {
        if (name == k.name) {
            fault.kind = k.kind;
            known = true;
        }
    }
    if (!known) {
        *error = "unknown fault \"" + std::string(name) + "\"";
        return std::nullopt;
    }
    if (at == std::string_view::npos) {
        *error = "fault \"" + std::string(item) + "\" needs @N";
        return std::nullopt;
    }
    std::string_view rest = item.substr(at + 1);
    if (!ParseNumber(rest, &fault.first) || fault.first == 0) {
        *error = "fault \"" + std::string(item) + "\": N must be a number from 1";
        return std::nullopt;
    }
    if (!rest.empty() && rest.front() == 'x') {
        rest.remove_prefix(1);
        if (!rest.empty() && rest.front() == '*') {
            // Zero means endless, which is why a written "x0" is refused below.
            fault.repeat = 0;
            rest.remove_prefix(1);
        } else if (!ParseNumber(rest, &fault.repeat) || fault.repeat == 0) {
            *error = "fault \"" + std::string(item) + "\": repeat must be a number from 1 or *";
            return std::nullopt;
        }
    }
    // Only a stall consumes ':'; after any other kind it stays in `rest` and is reported as
    // unexpected.
    if (fault.kind == FaultKind::Stall) {
        fault.stallMs = FaultPlan::kDefaultStallMs;
        if (!rest.empty() && rest.front() == ':') {
            rest.remove_prefix(1);
            if (!ParseNumber(rest, &fault.stallMs)) {
                *error = "fault \"" + std::string(item) + "\": stall needs milliseconds after ':'";
                return std::nullopt;
            }
        }
    }
    if (!rest.empty()) {
        *error = "fault \"" + std::string(item) + "\": unexpected \"" + std::string(rest) + "\"";
        return std::nullopt;
    }
    return fault;
}

}  // namespace

std::optional<FaultPlan> FaultPlan::Parse(std::string_view text, std::string* error) {
    FaultPlan plan;
    while (!text.empty()) {
        const size_t comma = text.find(',');
        const std::string_view item = text.substr(0, comma);
        std::optional<Fault> fault = ParseItem(item, error);
        if (!fault) return std::nullopt;
        plan.faults_.push_back(*fault);
        if (comma == std::string_view::npos) break;
        text.remove_prefix(comma + 1);
        // A trailing comma would otherwise end the loop as if the list were complete. An empty
        // item in the middle fails in ParseItem as an unknown fault.
        if (text.empty()) {
            *error = "fault list ends with ','";
            return std::nullopt;
        }
    }
    return plan;
}

std::optional<Fault> FaultPlan::At(FaultKind kind, uint32_t ordinal) const {
    // The first match in written order wins: "stall@2:100,stall@2:500" stalls for 100 ms.
    for (const Fault& f : faults_) {
        if (f.kind != kind || ordinal < f.first) continue;
        // The subtraction cannot wrap, as smaller ordinals were skipped above, while `first +
        // repeat` could. For busy@2x2, ordinals 2 and 3 give 0 and 1 and are hit; 4 gives 2 and is
        // not.
        if (f.repeat == 0 || ordinal - f.first < f.repeat) return f;
    }
    return std::nullopt;
}

// The 9000 and the 0x55 0xAA in this text repeat kDefaultStallMs and kStrayBytes and must change
// with them.
const char* FaultSpecHelp() {
    return "Faults (--faults KIND@N[xR|x*][:MS],...): N counts from 1 the commands\n"
           "the camera receives, for checksum the data blocks it sends, for cut the\n"
           "pictures it takes (those it starts with first, memory before card, so N is\n"
           "the host's number of such a picture); xR repeats the fault on the R-1\n"
           "following ones, x* on every one from N on.\n"
           "  checksum@N  the N-th data block sent has a wrong checksum\n"
           "  silent@N    no answer at all to the N-th command\n"
           "  busy@N      the N-th command is answered busy (Tarq 0x10; Zolk and\n"
           "              Wemb have no busy answer and refuse it instead)\n"
           "  nak@N       the N-th command is refused (Tarq 0xE1, Zolk NAK, Wemb NAK\n"
           "              to the ENQ)\n"
           "  extra@N     two stray bytes 0x55 0xAA follow the answer to the N-th\n"
           "              command\n"
           "  stall@N[:MS] the answer to the N-th command waits MS ms (default 9000,\n"
           "              longer than every host acknowledgement time-out)\n"
           "  drop@N      the line is dropped at the N-th command and the simulator ends\n"
           "  cut@N       the N-th picture keeps about the first half of its compressed\n"
           "              data and the camera tells that as its size: the transfer is\n"
           "              sound, the codes run past the end\n"
           "Example: --faults checksum@3,busy@2x2,stall@5:4000,cut@2\n";
}

}  // namespace velmora::camsim
