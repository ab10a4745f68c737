// Which old picture records a rebuild keeps, where they go, and which it
// closes and frees.
#include "pictures/record_rebuild.h"

#include <gtest/gtest.h>

namespace velmora::app {
namespace {

// Checks the plan for a rebuild as a pure calculation, without windows or records: one row holds
// the counts, flags and range, and the result gives each old record its new index or -1 when it is
// dropped. Flag 1 keeps the head below keep, flag 2 keeps the tail from dropEnd on, and flag 4
// closes the gap between them.
TEST(RecordRebuildPlan, CarriesOrDropsEveryRecord) {
    struct Case {
        const char* what;
        int oldCount, newCount;
        USHORT flags;
        int keep, dropEnd;
        // With 5 old, 3 new, flags 7, keep 1 and dropEnd 3, old 0 stays and old 3 and 4 move to 1
        // and 2.
        std::vector<int> destination;
    } cases[] = {
        {"flags 0 keeps none", 4, 4, 0, 2, 3, {-1, -1, -1, -1}},
        {"the gap bit alone keeps none", 2, 2, 4, 1, 1, {-1, -1}},
        {"keep 5 of an old 3 copies 3", 3, 6, 1, 5, 0, {0, 1, 2}},
        {"new camera pictures drop earlier files", 5, 4, 1, 3, 0, {0, 1, 2, -1, -1}},
        {"the copy is bounded by the new count", 4, 2, 1, 4, 0, {0, 1, -1, -1}},
        {"drop the front, keep the rest in place", 5, 5, 2, 0, 2, {-1, -1, 2, 3, 4}},
        {"drop a middle range", 5, 5, 3, 1, 3, {0, -1, -1, 3, 4}},
        {"the tail past the new count is dropped", 5, 4, 3, 1, 3, {0, -1, -1, 3, -1}},
        {"the tail moves up behind the head", 5, 3, 7, 1, 3, {0, -1, -1, 1, 2}},
        {"a drop end past the old count drops all", 3, 3, 2, 0, 9, {-1, -1, -1}},
        {"a head past the drop end is kept once", 4, 4, 7, 3, 1, {0, 1, 2, 3}},
        {"a new count of 0 drops all", 2, 0, 1, 2, 0, {-1, -1}},
        {"an empty old array", 0, 3, 1, 2, 0, {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(PlanRecordRebuild(c.oldCount, c.newCount, c.flags, c.keep, c.dropEnd),
                  c.destination)
            << c.what;
    }
}

}  // namespace
}  // namespace velmora::app
