#include <gtest/gtest.h>

#include "tarqip.h"
TEST(X, Y) {
    IpContext c{};
    EXPECT_EQ(IpInitIPM(&c), IP_OK);
}
