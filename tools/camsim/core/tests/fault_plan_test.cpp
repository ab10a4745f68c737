/*
 * Checks the fault text from both ends. Parse turns a comma-separated list into a plan, or gives
 * no plan and a message, and the plan then answers for one fault kind and one ordinal at a time.
 * Hits tells whether a fault applies, while At also gives its details, such as the stall time.
 */
#include "camsim/fault_plan.h"

#include <gtest/gtest.h>

namespace velmora::camsim {
namespace {

TEST(FaultPlan, HitsExactlyTheOrdinalsItNames) {
    // Ordinals count from 1. kind@N hits N alone, xC widens that to C ordinals in a row, x* leaves
    // the end open and :MS sets a stall's length.
    std::string error;
    auto plan =
        FaultPlan::Parse("checksum@3,busy@2x2,nak@5x*,stall@4:1500,silent@1,cut@2x2", &error);
    ASSERT_TRUE(plan) << error;
    EXPECT_FALSE(plan->Hits(FaultKind::Checksum, 2));
    EXPECT_TRUE(plan->Hits(FaultKind::Checksum, 3));
    EXPECT_FALSE(plan->Hits(FaultKind::Checksum, 4));
    EXPECT_FALSE(plan->Hits(FaultKind::Busy, 1));
    // busy@2x2 covers 2 and 2 + 1 = 3, so 1 and 4 on either side must miss.
    EXPECT_TRUE(plan->Hits(FaultKind::Busy, 2));
    EXPECT_TRUE(plan->Hits(FaultKind::Busy, 3));
    EXPECT_FALSE(plan->Hits(FaultKind::Busy, 4));
    EXPECT_FALSE(plan->Hits(FaultKind::Nak, 4));
    EXPECT_TRUE(plan->Hits(FaultKind::Nak, 5));
    EXPECT_TRUE(plan->Hits(FaultKind::Nak, 5000));
    // The assertion must end the test when At finds nothing, because the next line dereferences
    // the result.
    ASSERT_TRUE(plan->At(FaultKind::Stall, 4));
    EXPECT_EQ(plan->At(FaultKind::Stall, 4)->stallMs, 1500u);
    EXPECT_TRUE(plan->Hits(FaultKind::Silent, 1));
    EXPECT_FALSE(plan->Hits(FaultKind::Cut, 1));
    EXPECT_TRUE(plan->Hits(FaultKind::Cut, 3));
    EXPECT_FALSE(plan->Hits(FaultKind::Cut, 4));
    // The kind matters: a busy fault is not a silent one, nor a cut one.
    EXPECT_FALSE(plan->Hits(FaultKind::Silent, 2));
}

TEST(FaultPlan, StallWithoutDurationOutlastsHostTimeouts) {
    std::string error;
    auto plan = FaultPlan::Parse("stall@1", &error);
    ASSERT_TRUE(plan) << error;
    EXPECT_EQ(plan->At(FaultKind::Stall, 1)->stallMs, FaultPlan::kDefaultStallMs);
    EXPECT_GT(FaultPlan::kDefaultStallMs, 7500u);
}

TEST(FaultPlan, EmptyTextIsEmptyPlan) {
    std::string error;
    auto plan = FaultPlan::Parse("", &error);
    // Empty text is a success without faults, unlike an empty item between commas, which the next
    // test refuses.
    ASSERT_TRUE(plan);
    EXPECT_TRUE(plan->Empty());
}

TEST(FaultPlan, RejectsMalformedSpecsWithAMessage) {
    // Stray commas, zero ordinals or counts, an ordinal beyond 32 bits and a duration on any kind
    // but stall must each fail the whole text.
    const char* bad[] = {"flood@1",          "busy",     "busy@0",  "busy@x",   "busy@2x0",
                         "busy@2y",          "busy@1,",  ",busy@1", "stall@1:", "nak@1:50",
                         "busy@99999999999", "cut@1:50", "cut"};
    for (const char* spec : bad) {
        // A fresh string for each spec keeps an earlier message from passing for this one.
        std::string error;
        EXPECT_FALSE(FaultPlan::Parse(spec, &error)) << spec;
        EXPECT_FALSE(error.empty()) << spec;
    }
}

}  // namespace
}  // namespace velmora::camsim
