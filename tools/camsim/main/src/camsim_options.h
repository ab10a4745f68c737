// The command line of velmora-camsim.
#pragma once

#include <optional>
#include <span>
#include <string>

#include "camsim/fault_plan.h"
#include "camsim/picture_content.h"

namespace velmora::camsim {

enum class CameraModel { Tarq, Zolk, Wemb };

struct CamsimOptions {
    bool help = false;
    CameraModel camera = CameraModel::Tarq;
    std::string socketPath;  // --line; empty: a pseudo-terminal
    ContentOptions content;
    unsigned count = 4;            // pictures in (internal) memory
    std::optional<unsigned> card;  // Tarq: a card with that many pictures
    bool timing = false;
    FaultPlan faults;
    std::string logPath;
    bool boot = false;
};

// Arguments after the program name. nullopt with `error` on a bad line.
std::optional<CamsimOptions> ParseCamsimOptions(std::span<const char* const> args,
                                                std::string* error);
// The --help text (usage, options, fault syntax).
std::string CamsimHelp();

}  // namespace velmora::camsim
