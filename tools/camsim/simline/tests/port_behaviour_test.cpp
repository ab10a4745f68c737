// What the links rely on, the same on both transports a simulator serves:
// exact counts with deadlines, reads that wait as long as they are told,
// queue counts, flushes and the wait primitive.
#include <gtest/gtest.h>

#include <thread>

#include "sim_line_fixture.h"

namespace velmora {
namespace {

// Every test runs once per transport, with the parameter passed to Connect. A fatal failure in
// SetUp keeps the test body from running. Now gives the port's own clock in milliseconds.
class PortBehaviourTest : public ::testing::TestWithParam<Transport>, public SimLineFixture {
  protected:
    void SetUp() override { Connect(GetParam()); }

    uint32_t Now() { return port_->PortClock().NowMs(); }
};

// Running out of time is no error here: the wait returns 0 and reports 11 bytes. They stay queued,
// which the queue query and the read after it confirm.
TEST_P(PortBehaviourTest, ExactCountWaitTimesOutAndLeavesWhatCameQueued) {
    CameraSends("ABCDEFGHIJK");  // 11 of the 12 asked for
    const uint32_t start = Now();
    ULONG queued = 0;
    ASSERT_EQ(port_->WaitForInput(12, 300, &queued), 0u);
    EXPECT_GE(Now() - start, 299u);
    EXPECT_EQ(queued, 11u);

    SerialQueue queue{};
    ASSERT_EQ(port_->QueryReceiveQueue(&queue), 0u);
    EXPECT_EQ(queue.count, 11);
    EXPECT_GT(queue.size, 0);

    char buffer[16] = {};
    ULONG actual = 0;
    ASSERT_EQ(port_->ReadAvailable(buffer, 11, &actual), 0u);
    EXPECT_EQ(std::string(buffer, actual), "ABCDEFGHIJK");
}

TEST_P(PortBehaviourTest, ReadAvailableReturnsAtOnceWithWhatHasArrived) {
    char buffer[16];
    // Starts at 99 so that the 0 checked below must come from the call.
    ULONG actual = 99;
    const uint32_t start = Now();
    ASSERT_EQ(port_->ReadAvailable(buffer, sizeof buffer, &actual), 0u);
    EXPECT_EQ(actual, 0u);
    CameraSends("xyz");
    WaitUntilHostHas(3);
    ASSERT_EQ(port_->ReadAvailable(buffer, sizeof buffer, &actual), 0u);
    EXPECT_EQ(std::string(buffer, actual), "xyz");
    EXPECT_LT(Now() - start, 5000u);
}

// Five of twelve bytes arrive, so only the time-out can end the read, which still succeeds with
// the five.
TEST_P(PortBehaviourTest, ReadForWaitsUpToItsTimeOutForTheCount) {
    CameraSends("12345");
    char buffer[16];
    ULONG actual = 0;
    const uint32_t start = Now();
    ASSERT_EQ(port_->ReadFor(buffer, 12, 200, &actual), 0u);
    EXPECT_GE(Now() - start, 199u);
    EXPECT_EQ(std::string(buffer, actual), "12345");
}

// The bytes come about 50 ms apart, so the first alone must not end the read. Finishing under 5 s
// with a limit of 10 s shows that the count ended it.
TEST_P(PortBehaviourTest, ReadForReturnsOnceTheCountHasArrived) {
    std::thread camera([this] {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        CameraSends("o");
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        CameraSends("k");
    });
    char buffer[16];
    ULONG actual = 0;
    const uint32_t start = Now();
    ASSERT_EQ(port_->ReadFor(buffer, 2, 10000, &actual), 0u);
    camera.join();
    EXPECT_LT(Now() - start, 5000u);
    EXPECT_EQ(std::string(buffer, actual), "ok");
}

TEST_P(PortBehaviourTest, WaitReturnsOnceTheCountHasArrived) {
    // 300 is past what the terminal's wake-up count can hold.
    for (const ULONG count : {1u, 12u, 300u}) {
        // Sends the count in two parts, so the wait has to last past the first: 12 gives 6 and 6,
        // 300 gives 150 and 150. For 1 the first part is empty.
        std::thread camera([this, count] {
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            CameraSends(std::string(count / 2, 'a'));
            std::this_thread::sleep_for(std::chrono::milliseconds(30));
            CameraSends(std::string(count - count / 2, 'b'));
        });
        ULONG queued = 0;
        const uint32_t start = Now();
        ASSERT_EQ(port_->WaitForInput(count, 10000, &queued), 0u);
        camera.join();
        EXPECT_GE(queued, count);
        EXPECT_LT(Now() - start, 5000u) << count;
        // Empties the queue for the next round; the byte left from the first would otherwise count
        // towards the 12.
        ASSERT_EQ(port_->FlushInput(), 0u);
    }
}

TEST_P(PortBehaviourTest, FlushInputDiscardsWhatHasArrived) {
    CameraSends("stale");
    // The flush can only discard what has arrived, so all five bytes must be in the queue first. A
    // late one would show up in front of "new".
    WaitUntilHostHas(5);
    ASSERT_EQ(port_->FlushInput(), 0u);
    SerialQueue queue{};
    ASSERT_EQ(port_->QueryReceiveQueue(&queue), 0u);
    EXPECT_EQ(queue.count, 0);
    CameraSends("new");
    WaitUntilHostHas(3);
    char buffer[8];
    ULONG actual = 0;
    ASSERT_EQ(port_->ReadAvailable(buffer, sizeof buffer, &actual), 0u);
    EXPECT_EQ(std::string(buffer, actual), "new");
    EXPECT_EQ(port_->FlushOutput(), 0u);
}

TEST_P(PortBehaviourTest, HostBytesAndImmediateBytesReachTheCamera) {
    // The escape ends at S, which is no hex digit, so this is two bytes, 0x1B and 'S'.
    HostWrites("\x1BS");
    ASSERT_EQ(port_->TransmitImmediate(0x06), 0u);
    // Preset with all bits on, so the pending bit must have been cleared by the query.
    uint8_t status = 0xFF;
    ASSERT_EQ(port_->QueryComStatus(&status), 0u);
    EXPECT_EQ(status & kSerialStatusImmediatePending, 0);
    EXPECT_EQ(CameraReceives(3), "\x1BS\x06");
}

TEST_P(PortBehaviourTest, CameraSideKnowsTheHostRate) {
    for (const uint32_t rate : {115200u, 9600u}) {
        ASSERT_EQ(port_->SetBitRate(rate), 0u);
        EXPECT_EQ(line_->LatestHostRate(), rate);
        // HostRate may follow only when Read passes the rate change. Receiving this byte takes the
        // camera past it, whereas LatestHostRate is right before any read.
        HostWrites("r");
        EXPECT_EQ(CameraReceives(1), "r");
        EXPECT_EQ(line_->HostRate(), rate);
    }
    // A refused rate must leave the previous one, 9600, in force.
    EXPECT_NE(port_->SetBitRate(12345), 0u);
    EXPECT_EQ(line_->LatestHostRate(), 9600u);
}

INSTANTIATE_TEST_SUITE_P(BothTransports, PortBehaviourTest,
                         ::testing::Values(Transport::kVirtualLine, Transport::kPseudoTerminal),
                         TransportName);

}  // namespace
}  // namespace velmora
