#include "velmora/cpu_level.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace velmora {
namespace {

TEST(CpuLevel, ASettingOnlyLowersTheDetectedLevel) {
    struct Case {
        CpuLevel detected;
        const char* setting;
        CpuLevel expected;
    };
    const Case cases[] = {
        {CpuLevel::kAvx512, nullptr, CpuLevel::kAvx512},
        {CpuLevel::kAvx512, "baseline", CpuLevel::kBaseline},
        {CpuLevel::kAvx512, "ssse3", CpuLevel::kSsse3},
        {CpuLevel::kAvx512, "avx2", CpuLevel::kAvx2},
        {CpuLevel::kAvx512, "avx512", CpuLevel::kAvx512},
        {CpuLevel::kAvx2, "avx512", CpuLevel::kAvx2},  // never above the processor
        {CpuLevel::kBaseline, "avx2", CpuLevel::kBaseline},
        {CpuLevel::kAvx2, "", CpuLevel::kAvx2},
        {CpuLevel::kAvx2, "AVX2 ", CpuLevel::kAvx2},  // unknown names change nothing
        {CpuLevel::kAvx2, "Baseline", CpuLevel::kAvx2},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CpuLevelLimitedBy(c.detected, c.setting), c.expected)
            << CpuLevelName(c.detected) << " / " << (c.setting ? c.setting : "(none)");
}

TEST(CpuLevel, TheEnvironmentLowersTheLevelInForceAtOnce) {
    ::unsetenv("VELMORA_CPU_LEVEL");
    EXPECT_EQ(CpuLevelInForce(), DetectedCpuLevel());
    ::setenv("VELMORA_CPU_LEVEL", "baseline", 1);
    EXPECT_EQ(CpuLevelInForce(), CpuLevel::kBaseline);
    ::unsetenv("VELMORA_CPU_LEVEL");
    EXPECT_EQ(CpuLevelInForce(), DetectedCpuLevel());
}

}  // namespace
}  // namespace velmora
