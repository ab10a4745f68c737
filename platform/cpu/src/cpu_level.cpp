/*
 * Decides which processor level the program works at. The processor is asked once and the answer
 * kept for the process, while the environment variable is read again at each call, so a changed
 * setting counts at once. A setting can lower the detected level but never raise it.
 */
#include "velmora/cpu_level.h"

#include <cstdlib>
#include <iterator>
#include <optional>

namespace velmora {

namespace {

// The position here is converted straight to and from CpuLevel, so the names must stand in the
// order of the enum values.
constexpr std::string_view kNames[] = {"baseline", "ssse3", "avx2", "avx512"};

CpuLevel AskProcessor() {
#if defined(__x86_64__) && (defined(__GNUC__) || defined(__clang__))
    // The compiler's probe also checks that the operating system saves the
    // wide registers.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw") &&
        __builtin_cpu_supports("avx512cd") && __builtin_cpu_supports("avx512dq") &&
        __builtin_cpu_supports("avx512vl") && __builtin_cpu_supports("avx512vbmi") &&
        __builtin_cpu_supports("avx2"))
        return CpuLevel::kAvx512;
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("ssse3")) return CpuLevel::kAvx2;
    if (__builtin_cpu_supports("ssse3")) return CpuLevel::kSsse3;
#endif
    return CpuLevel::kBaseline;
}

std::optional<CpuLevel> LevelNamed(std::string_view name) {
    for (int i = 0; i < static_cast<int>(std::size(kNames)); ++i)
        if (kNames[i] == name) return static_cast<CpuLevel>(i);
    return std::nullopt;
}

}  // namespace

std::string_view CpuLevelName(CpuLevel level) {
    return kNames[static_cast<int>(level)];
}

CpuLevel DetectedCpuLevel() {
    static const CpuLevel level = AskProcessor();
    return level;
}

CpuLevel CpuLevelLimitedBy(CpuLevel detected, const char* setting) {
    if (!setting) return detected;
    const std::optional<CpuLevel> named = LevelNamed(setting);
    // For a detected kAvx2, "ssse3" gives kSsse3, while "avx512" or an unknown name leaves kAvx2.
    return named && *named < detected ? *named : detected;
}

CpuLevel CpuLevelInForce() {
    return CpuLevelLimitedBy(DetectedCpuLevel(), std::getenv("VELMORA_CPU_LEVEL"));
}

}  // namespace velmora
