// The processor's level for the picture decoders: which set of vector
// kernels they may run. Each level includes the ones below it.
#pragma once

#include <cstdint>
#include <string_view>

namespace velmora {

enum class CpuLevel : uint8_t {
    kBaseline,  // the portable loops (any processor)
    kSsse3,
    kAvx2,
    kAvx512,  // AVX-512 F, BW, CD, DQ and VL (x86-64-v4) with VBMI
};

// "baseline", "ssse3", "avx2", "avx512": the names VELMORA_CPU_LEVEL takes.
std::string_view CpuLevelName(CpuLevel level);

// What this processor and its operating system support; asked of the
// processor once per process.
CpuLevel DetectedCpuLevel();

// `detected`, lowered to the level a setting names. A setting that is absent,
// unknown or above `detected` leaves it: a higher level would run
// instructions the processor lacks.
CpuLevel CpuLevelLimitedBy(CpuLevel detected, const char* setting);

// The level the decoders use: the detected one, lowered by the environment
// variable VELMORA_CPU_LEVEL (so that tests and comparisons can run the
// lower kernels on any machine). Read on every call; decoders call it once
// per picture.
CpuLevel CpuLevelInForce();

}  // namespace velmora
