/*
 * Checks the fixed coring, tone and linearisation tables and the display matrix, colour lookup and
 * tone curve calculated from them or from the display settings. The fixed tables are held to exact
 * entries and to their order. The calculated ones are held to tolerances where floating-point or
 * rounded sums are involved, and to worked values for the tone curve.
 */
#include "colour_tables.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>

#include "tarqip/fixed_tables.h"

namespace tarqip {
namespace {

TEST(FixedTables, CoringValues) {
    // Difference d sits at index 128 + d, from -128 to 127, with one further entry at index 256.
    int8_t coring[257];
    FillCoringTable(coring);
    // Between the zero zone -3..4 and the unchanged values the curve rises step by step, so there
    // is no jump: 5 gives 1, 10 gives 8 and 14 is back at 14.
    const int softenedNegative[10] = {-13, -11, -10, -8, -7, -6, -4, -3, -1, 0};  // -13..-4
    const int softenedPositive[10] = {1, 3, 4, 6, 7, 8, 10, 11, 13, 14};          // 5..14
    for (int i = 0; i < 10; ++i) {
        EXPECT_EQ(coring[128 - 13 + i], softenedNegative[i]) << "difference " << -13 + i;
        EXPECT_EQ(coring[128 + 5 + i], softenedPositive[i]) << "difference " << 5 + i;
    }
    for (int i = -3; i <= 4; ++i) EXPECT_EQ(coring[128 + i], 0);
    for (int i : {-128, -14, 15, 127}) EXPECT_EQ(coring[128 + i], i);
    EXPECT_EQ(coring[256], 0);
}

// Properties the tables' documentation states, as a check of their entries.
TEST(FixedTables, BaseToneAndLinearisation) {
    const uint8_t* tone = BaseToneTable();
    std::set<int> values(tone, tone + 1024);
    for (int absent : {1, 2, 3, 4, 5, 6, 7, 9, 11, 13, 16, 20, 23, 26, 29, 255})
        EXPECT_EQ(values.count(absent), 0u) << absent;
    EXPECT_EQ(*values.rbegin(), 254);
    EXPECT_EQ(tone[0], 0);
    EXPECT_EQ(tone[6], 8);
    EXPECT_EQ(tone[955], 253);
    EXPECT_EQ(tone[1023], 254);
    // Neighbouring tone entries may be equal, since 1024 entries share fewer than 256 values.
    // Linearisation spreads 256 samples over 0..1023 and must rise at each step.
    for (int i = 1; i < 1024; ++i) ASSERT_LE(tone[i - 1], tone[i]);
    EXPECT_EQ(kLinearisation[0], 0);
    EXPECT_EQ(kLinearisation[255], 1023);
    for (int i = 1; i < 256; ++i) ASSERT_LT(kLinearisation[i - 1], kLinearisation[i]);
}

TEST(ColourTables, DefaultDisplayMatrixIsNearlyIdentity) {
    double m[3][3];
    CalculateDisplayMatrix(kDefaultDisplay, m);
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c) EXPECT_NEAR(m[r][c], r == c ? 1.0 : 0.0, 2e-3);
}

TEST(ColourTables, Only6500KelvinExactlyUsesTheFixedWhitePoint) {
    IpDisplayCharacteristics display = kDefaultDisplay;
    double fixed[3][3], formula[3][3];
    CalculateDisplayMatrix(display, fixed);
    // Almost the same temperature, but not equal to 6500, so the white point comes from the
    // formula. The results must differ measurably, which shows two paths, yet stay within 0.01.
    display.whiteTemperature = 6499.999;
    CalculateDisplayMatrix(display, formula);
    double largest = 0.0;
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 3; ++c)
            largest = std::fmax(largest, std::fabs(fixed[r][c] - formula[r][c]));
    EXPECT_GT(largest, 1e-6);
    EXPECT_LT(largest, 1e-2);
}

TEST(ColourTables, DefaultTablesKeepGreyGrey) {
    const ColourLookup& tables = DefaultColourTables();
    for (int v = 0; v < 256; ++v)
        for (int c = 0; c < 3; ++c) {
            // A grey pixel has v in all three inputs, so the three contributions to each output
            // channel must add up to about the linearised v.
            int sum = tables.colour[c][0][v] + tables.colour[c][1][v] + tables.colour[c][2][v];
            ASSERT_LE(std::abs(sum - kLinearisation[v]), 3) << "channel " << c << " sample " << v;
        }
}

TEST(ColourTables, ToneTableFollowsGamma) {
    uint8_t tone[1024];
    // At gamma 2.3 the exponent 2.3 / gamma is 1 and the base table comes back unchanged; at 1.15
    // it is 2.
    CalculateToneTable(BaseToneTable(), 2.3, tone);
    for (int i = 0; i < 1024; ++i) ASSERT_EQ(tone[i], BaseToneTable()[i]);
    CalculateToneTable(BaseToneTable(), 1.15, tone);  // exponent 2
    EXPECT_EQ(tone[1023], 253);                       // 254 * 254 / 255 + 0.5
    EXPECT_EQ(tone[188], 59);                         // base 123: 123 * 123 / 255 = 59.3
}

}  // namespace
}  // namespace tarqip
