/*
 * Checks the limiting rule on made-up levels, so that the result does not depend on the processor,
 * and then the whole path through the environment variable on the processor at hand.
 */
#include "velmora/cpu_level.h"

#include <gtest/gtest.h>

#include "velmora/cpu_level_setting.h"

namespace velmora {
namespace {

TEST(CpuLevel, ASettingOnlyLowersTheDetectedLevel) {
    struct Case {
        CpuLevel detected;
        const char* setting;
        CpuLevel expected;
    };
    // Names must match exactly: "Baseline" with its capital is unknown, or it would have lowered
    // kAvx2.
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

// The variable is read at every call, and the tests' setting restores it.
TEST(CpuLevel, TheEnvironmentLowersTheLevelInForceAtOnce) {
    // Taken first, so the test also works when the variable is already set for the test run.
    const CpuLevel before = CpuLevelInForce();
    {
        testing::CpuLevelSetting setting(CpuLevel::kBaseline);
        // Holds on every processor: one detected as baseline stays there.
        EXPECT_EQ(CpuLevelInForce(), CpuLevel::kBaseline);
    }
    EXPECT_EQ(CpuLevelInForce(), before);
}

}  // namespace
}  // namespace velmora
