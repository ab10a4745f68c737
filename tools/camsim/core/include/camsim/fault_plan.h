// Deterministic fault injection: which exchange or block goes wrong, how, and
// how often. Parsed from the --faults text; each camera asks the plan at the
// points where its protocol can fail.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace velmora::camsim {

enum class FaultKind {
    Checksum,  // the N-th data block the camera sends carries a wrong checksum
    Silent,    // no answer at all to the N-th command
    Busy,      // the N-th command is answered "busy"
    Nak,       // the N-th command is refused
    Extra,     // stray bytes follow the answer to the N-th command
    Stall,     // the answer to the N-th command comes after a long pause
    Drop,      // the line is dropped at the N-th command
    Cut,       // the N-th picture the camera takes keeps half its compressed data
};

struct Fault {
    FaultKind kind = FaultKind::Silent;
    uint32_t first = 1;    // ordinal of the first command or block hit
    uint32_t repeat = 1;   // how many consecutive ordinals; 0 = every one from `first` on
    uint32_t stallMs = 0;  // Stall only
};

class FaultPlan {
  public:
    // Parses "kind@N[xR|x*][:MS],..." (see FaultSpecHelp); an empty text is an empty plan.
    static std::optional<FaultPlan> Parse(std::string_view text, std::string* error);

    // The fault of `kind` aimed at the `ordinal`-th command (block for Checksum,
    // picture taken for Cut), if any.
    std::optional<Fault> At(FaultKind kind, uint32_t ordinal) const;
    bool Hits(FaultKind kind, uint32_t ordinal) const { return At(kind, ordinal).has_value(); }
    bool Empty() const { return faults_.empty(); }

    static constexpr uint32_t kDefaultStallMs = 9000;

  private:
    std::vector<Fault> faults_;
};

// The --help text of the fault syntax.
const char* FaultSpecHelp();

}  // namespace velmora::camsim
