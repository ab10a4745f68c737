// A thread with an anchor block and a queue for each test, and a loop that
// runs messages until a condition holds.
#pragma once

#include <gtest/gtest.h>
#include <velmora/win.h>
#include <velmora/win_driver.h>

#include <chrono>
#include <functional>
#include <thread>

namespace velmora::win::testing {

class WindowTest : public ::testing::Test {
  protected:
    void SetUp() override {
        driver::Reset();
        driver::SetDesktopSize(1024, 768);
        hab = WinInitialize(0);
        ASSERT_NE(hab, 0u);
        hmq = WinCreateMsgQueue(hab, 0);
        ASSERT_NE(hmq, 0u);
    }
    void TearDown() override {
        WinDestroyMsgQueue(hmq);
        WinTerminate(hab);
    }

    // Runs this thread's messages until `done` holds; false after 5 s.
    bool RunUntil(const std::function<bool()>& done) {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!done()) {
            if (std::chrono::steady_clock::now() > deadline) return false;
            if (!driver::Pump()) return done();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    HAB hab = 0;
    HMQ hmq = 0;
};

}  // namespace velmora::win::testing
