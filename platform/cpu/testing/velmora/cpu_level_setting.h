// Tests that run the decoders at each processor level: the levels this
// processor can run, and VELMORA_CPU_LEVEL set for one scope.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "velmora/cpu_level.h"

namespace velmora::testing {

// The levels above the baseline that this processor runs.
inline std::vector<CpuLevel> LevelsAboveBaseline() {
    std::vector<CpuLevel> levels;
    for (CpuLevel level : {CpuLevel::kSsse3, CpuLevel::kAvx2, CpuLevel::kAvx512})
        if (level <= DetectedCpuLevel()) levels.push_back(level);
    return levels;
}

// Sets VELMORA_CPU_LEVEL for its lifetime and puts the old value back.
class CpuLevelSetting {
  public:
    explicit CpuLevelSetting(CpuLevel level) {
        if (const char* old = std::getenv(kName)) old_ = old;
        ::setenv(kName, std::string(CpuLevelName(level)).c_str(), 1);
    }
    ~CpuLevelSetting() {
        if (old_)
            ::setenv(kName, old_->c_str(), 1);
        else
            ::unsetenv(kName);
    }
    CpuLevelSetting(const CpuLevelSetting&) = delete;
    CpuLevelSetting& operator=(const CpuLevelSetting&) = delete;

  private:
    static constexpr const char* kName = "VELMORA_CPU_LEVEL";
    std::optional<std::string> old_;
};

}  // namespace velmora::testing
