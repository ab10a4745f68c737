// The link layer against the fake camera: transactions, block reception
// and its end rules, retries.
#include "velmora/wemb_link.h"

#include <gtest/gtest.h>

#include <numeric>

#include "fake_wemb_camera.h"

namespace velmora::testing {
namespace {

TEST(WembChecksum, InvertsTheByteSum) {
    const uint8_t abc[] = {'a', 'b', 'c'};
    // 97 + 98 + 99 = 294 = 0x126; the low byte 0x26 inverted is 0xD9. An empty input has sum 0 and
    // so gives 0xFF.
    EXPECT_EQ(WembChecksum(abc), 0xD9);
    EXPECT_EQ(WembChecksum({}), 0xFF);
}

struct LinkTest : ::testing::Test {
    // Must be declared before the camera, which is constructed with a reference to it; members are
    // initialised in order of declaration.
    ScriptedPort port;
    FakeWembCamera camera{port};
    const uint8_t command[2] = {'M', 'P'};
};

TEST_F(LinkTest, TransactionSendsEnqCommandAndAck) {
    ASSERT_EQ(WembTransaction(port, command), WembResult::kOk);
    const std::vector<uint8_t> expected = {kWembEnq, 'M', 'P', kWembAck};
    EXPECT_EQ(port.written, expected);
    EXPECT_EQ(camera.accepted, std::vector<std::string>{"MP"});
}

TEST_F(LinkTest, NakToEnqFailsWithoutSendingTheCommand) {
    camera.refuseEnq = 1;
    EXPECT_EQ(WembTransaction(port, command), WembResult::kRefused);
    // A single ENQ also shows that the transaction doesn't retry by itself after a refusal.
    EXPECT_EQ(port.written, std::vector<uint8_t>{kWembEnq});
}

TEST_F(LinkTest, WrongEchoIsAnsweredWithNak) {
    camera.wrongEchoes = 1;
    EXPECT_EQ(WembTransaction(port, command), WembResult::kWrongEcho);
    EXPECT_EQ(port.written.back(), kWembNak);
    // The camera files the command under the refused ones and doesn't accept it, so a garbled
    // command isn't carried out.
    EXPECT_EQ(camera.echoedNak, std::vector<std::string>{"MP"});
    EXPECT_TRUE(camera.accepted.empty());
}

TEST_F(LinkTest, SilentCameraFailsAfterTheReadTimeOut) {
    camera.silentEnq = 1;
    EXPECT_EQ(WembTransaction(port, command), WembResult::kNoAnswer);
    // The port's clock counts the time slept. A total of exactly one time-out means one read
    // waited and nothing was tried again.
    EXPECT_EQ(port.LineClock().SleptMs(), kWembReadTimeoutMs);
}

TEST_F(LinkTest, WriteErrorFailsTheTransaction) {
    port.failWrites = true;
    EXPECT_EQ(WembTransaction(port, command), WembResult::kPortError);
}

std::vector<uint8_t> Pattern(size_t size) {
    std::vector<uint8_t> data(size);
    // i * 7 alone repeats every 256 bytes and would make all 512-byte blocks alike. The second
    // term tells them apart: byte 0 is 0, byte 512 is 2, so a block stored twice or in the wrong
    // place shows.
    for (size_t i = 0; i < size; ++i) data[i] = static_cast<uint8_t>(i * 7 + i / 251);
    return data;
}

// Starts a transfer from the fake camera the way "MG" does.
struct ReceiveTest : LinkTest {
    WembResult Receive(size_t expected, std::vector<uint8_t>* out, size_t* received,
                       const WembProgress& progress = {}) {
        const uint8_t start[2] = {'M', 'G'};
        // The camera's data and plan have to be set before this call, as the command starts the
        // transfer.
        EXPECT_EQ(WembTransaction(port, start), WembResult::kOk);
        out->assign(expected, 0xEE);
        return WembReceive(port, *out, progress, received);
    }
};

struct BlockPlanCase {
    const char* name;
    size_t expected;
    std::vector<size_t> plan;
    size_t received;
};

// The fixture already derives from ::testing::Test, so the parameter comes in through
// WithParamInterface; TestWithParam would bring in a second Test base.
class BlockPlans : public ReceiveTest, public ::testing::WithParamInterface<BlockPlanCase> {};

TEST_P(BlockPlans, EndAtTheEmptyBlockWithTheBytesSent) {
    const BlockPlanCase& c = GetParam();
    camera.pictureData = Pattern(c.received);
    camera.blockPlan = c.plan;
    std::vector<uint8_t> out;
    size_t received = 0;
    ASSERT_EQ(Receive(c.expected, &out, &received), WembResult::kOk);
    EXPECT_EQ(received, c.received);
    EXPECT_TRUE(std::equal(camera.pictureData.begin(), camera.pictureData.end(), out.begin()));
    // Each block is acknowledged once, the closing empty one included.
    EXPECT_EQ(camera.acksDuringTransfer, static_cast<int>(c.plan.size()));
    EXPECT_FALSE(camera.transferOpen);
    EXPECT_EQ(port.LineClock().SleptMs(), 0u) << "no read waited for the time-out";
}

// In each case the plan's sizes add up to the bytes received, for example 5 * 512 + 248 = 2808.
// The case names become part of the test names, so they may hold only letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Wemb, BlockPlans,
    ::testing::Values(BlockPlanCase{"ShortBlockEndsTheData", 21120, {512, 100, 0}, 612},
                      BlockPlanCase{"ExactlyExpectedThenEmpty", 1124, {512, 512, 100, 0}, 1124},
                      BlockPlanCase{
                          "WholeThumbnail", 2808, {512, 512, 512, 512, 512, 248, 0}, 2808},
                      BlockPlanCase{"EmptyAtOnce", 21120, {0}, 0}),
    [](const auto& param) { return std::string(param.param.name); });

TEST_F(ReceiveTest, ExactTransferNeedsTheEmptyBlock) {
    camera.pictureData = Pattern(1024);
    camera.blockPlan = {512, 512, 3};  // a data block where only the empty one fits
    std::vector<uint8_t> out;
    size_t received = 0;
    EXPECT_EQ(Receive(1024, &out, &received), WembResult::kBadBlock);
    // The buffer is full after 1024 bytes, so the 3-byte block is refused three times and the
    // fourth read ends the transfer with an error.
    EXPECT_EQ(camera.naksDuringTransfer, 3);
}

// A block read bad again and again: repeated up to the fourth read, which
// fails the transfer.
struct BadReadsCase {
    int badReads;
    WembResult result;
};
class BadReads : public ReceiveTest, public ::testing::WithParamInterface<BadReadsCase> {};

TEST_P(BadReads, ABadBlockIsRepeatedUpToFourReads) {
    camera.pictureData = Pattern(700);
    camera.blockPlan = {512, 188, 0};
    // Index 1 is the second block, so the damage comes after 512 good bytes, which must survive
    // the repeats.
    camera.corruptBlock[1] = GetParam().badReads;
    std::vector<uint8_t> out;
    size_t received = 0;
    ASSERT_EQ(Receive(21120, &out, &received), GetParam().result);
    // The count is the same in both cases: three bad reads are each answered with NAK before the
    // good one, and a fourth bad read fails without another NAK.
    EXPECT_EQ(camera.naksDuringTransfer, 3);
    if (GetParam().result == WembResult::kOk) {
        EXPECT_EQ(received, 700u);
        EXPECT_TRUE(std::equal(camera.pictureData.begin(), camera.pictureData.end(), out.begin()));
    }
}

INSTANTIATE_TEST_SUITE_P(Reads, BadReads,
                         ::testing::Values(BadReadsCase{3, WembResult::kOk},
                                           BadReadsCase{4, WembResult::kBadBlock}));

TEST_F(ReceiveTest, GarbageInsteadOfABlockIsDroppedAndTheBlockRepeated) {
    camera.pictureData = Pattern(100);
    camera.blockPlan = {100, 0};
    const uint8_t start[2] = {'M', 'G'};
    // The steps of Receive are written out here because the garbage has to be delivered between
    // the command and the first read.
    ASSERT_EQ(WembTransaction(port, start), WembResult::kOk);
    const uint8_t garbage[] = {0x55, 0x01, 0x02, 0x03, 0x04};
    port.Deliver(garbage);  // arrives ahead of the first block
    std::vector<uint8_t> out(21120);
    size_t received = 0;
    // The first block follows the garbage at once, so both are dropped and
    // the block is asked for again.
    ASSERT_EQ(WembReceive(port, out, {}, &received), WembResult::kOk);
    EXPECT_EQ(received, 100u);
    EXPECT_EQ(camera.naksDuringTransfer, 1);
}

TEST_F(ReceiveTest, ProgressRisesToHundred) {
    camera.pictureData = Pattern(1300);
    std::vector<int> seen;
    std::vector<uint8_t> out;
    size_t received = 0;
    ASSERT_EQ(Receive(21120, &out, &received,
                      [&](int percent) {
                          seen.push_back(percent);
                          return true;
                      }),
              WembResult::kOk);
    // 512 and 512 of 21120, then 276 of them: the real size is known.
    EXPECT_EQ(seen, (std::vector<int>{2, 4, 100, 100}));
}

TEST_F(ReceiveTest, CancelReadsTheRestAndFails) {
    camera.pictureData = Pattern(2000);
    int calls = 0;
    std::vector<uint8_t> out;
    size_t received = 0;
    EXPECT_EQ(Receive(21120, &out, &received,
                      [&](int) {
                          ++calls;
                          return false;
                      }),
              WembResult::kCancelled);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(camera.transferOpen) << "the camera finished its transfer";
    // 2000 bytes are three blocks of 512, one of 464 and the empty one. All five are acknowledged
    // although the callback had already returned false at its first call.
    EXPECT_EQ(camera.acksDuringTransfer, 5);
    // The link is still in step: the next command goes through.
    EXPECT_EQ(WembTransaction(port, command), WembResult::kOk);
}

}  // namespace
}  // namespace velmora::testing
