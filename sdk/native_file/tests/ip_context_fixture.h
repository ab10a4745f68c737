// An initialised image-library context for tests that load tables into it.
#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "tarqip.h"

namespace native_test {

class IpContextTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_EQ(IpInitIPM(context_.get()), IP_OK);
        ASSERT_EQ(IpCalculateColorTables(context_.get()), IP_OK);
    }
    void TearDown() override { IpEndIPM(context_.get()); }

    IpContext* context() { return context_.get(); }

  private:
    std::unique_ptr<IpContext> context_ = std::make_unique<IpContext>();
};

}  // namespace native_test
