// The byte layer and the camera calls against a fake camera on a virtual
// clock.
#include <gtest/gtest.h>

#include <algorithm>
#include <numeric>

#include "fake_zolk_camera.h"
#include "zolk_commands.h"

namespace velmora::zolk {
namespace {

using testing::Bytes;
using testing::FakeZolkCamera;

// Runs the link layer and the camera calls against a fake camera on one shared virtual clock, so
// waits of seconds can be checked to the millisecond. SetUp installs an opener that notes the port
// name and hands out a view of the fixture's camera. A test calls Open first, then sets the
// camera's misbehaviour, makes a call, and compares the link's state with what the camera
// recorded. TearDown takes the opener out again because it points into the fixture.
class ZolkLinkTest : public ::testing::Test {
  protected:
    void SetUp() override {
        SetZolkPortOpener([this](const std::string& name, APIRET*) -> std::unique_ptr<SerialPort> {
            openedNames.push_back(name);
            // A countdown: with 1 the first open is refused and the next one succeeds.
            if (refusedOpens > 0) {
                --refusedOpens;
                return nullptr;
            }
            return testing::ViewOf(camera);
        });
    }
    void TearDown() override { SetZolkPortOpener(nullptr); }

    // ASSERT_EQ leaves only this helper, so a test goes on after a failed open, with the failure
    // recorded.
    void Open() { ASSERT_EQ(ZolkOpenLink(Calls(), 2), kStatusOk); }
    ZolkCalls Calls() { return ZolkCalls{link, device}; }

    // Milliseconds from the first event with `what` to the next one.
    uint32_t TimeOf(const std::string& what, size_t from = 0) const {
        // Gives the clock time of the first matching event at or after index `from`, or 0xFFFFFFFF
        // when there is none. An interval is the difference of two such times.
        for (size_t i = from; i < camera.events.size(); ++i)
            if (camera.events[i].what == what) return camera.events[i].timeMs;
        return 0xFFFFFFFFu;
    }

    // The clock is declared before the camera, which is constructed with it and destroyed before
    // it.
    VirtualClock clock;
    FakeZolkCamera camera{clock};
    ZolkLink link;
    ZolkDevice device;
    std::vector<std::string> openedNames;
    int refusedOpens = 0;
};

TEST_F(ZolkLinkTest, OpenProbesThePortThenConfiguresItAt9600) {
    Open();
    EXPECT_EQ(openedNames, (std::vector<std::string>{"COM2", "COM2"}));
    EXPECT_EQ(link.rate, 9600u);
    EXPECT_EQ(link.blockSize, 16u);
    EXPECT_EQ(link.replyTimeoutMs, 3000u);
    EXPECT_EQ(camera.dcb().writeTimeout, 1000);
    EXPECT_EQ(camera.dcb().handshakeFlags, 0);
    EXPECT_EQ(camera.currentRate, 9600u);
    EXPECT_EQ(device.portHandle, 1);
}

TEST_F(ZolkLinkTest, PortThatCannotBeOpenedIsReportedByStage) {
    refusedOpens = 1;  // the probe
    EXPECT_EQ(ZolkStatusToError(ZolkOpenLink(Calls(), 2)), KX_ERR_ALREADY_OPEN);
    openedNames.clear();
    refusedOpens = 0;
    SetZolkPortOpener([this](const std::string&, APIRET*) -> std::unique_ptr<SerialPort> {
        // The append comes before the size check, so the first open sees one name and gets a view.
        // The second sees two names and gets null: the probe passes and the real open fails.
        return openedNames.emplace_back("x").size() == 1 && openedNames.size() == 1
                   ? testing::ViewOf(camera)
                   : nullptr;
    });
    EXPECT_EQ(ZolkOpenLink(Calls(), 2), kStatusPort);  // the real open fails
}

// The full status: 127 bytes in 16-byte blocks, one attempt.
TEST_F(ZolkLinkTest, BlocksAreCheckedAndAnsweredWithinOneReception) {
    // Each bad block costs one NAK and is sent again, up to two times. The third bad block ends
    // the call without another NAK, hence 2 and not 3 in that row.
    const struct {
        const char* name;
        int badChecks;
        bool twoBlocksAtOnce;
        ZolkInternalStatus status;
        int32_t lastError;
        int naks;
    } cases[] = {
        {"good", 0, false, kStatusOk, kErrNone, 0},
        {"one bad check byte", 1, false, kStatusOk, kErrNone, 1},
        {"two bad check bytes", 2, false, kStatusOk, kErrNone, 2},
        {"third bad block", 3, false, kStatusLink, kErrRetries, 2},
        {"two blocks queued", 0, true, kStatusProtocol, kErrUnexpected, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        camera.badChecks = c.badChecks;
        camera.twoBlocksAtOnce = c.twoBlocksAtOnce;
        // The camera outlives the cases, so its count has to start again for each.
        camera.naksReceived = 0;
        ZolkStatus status;
        EXPECT_EQ(ZolkGetStatus(Calls(), &status), c.status);
        EXPECT_EQ(link.lastError, c.lastError);
        EXPECT_EQ(camera.naksReceived, c.naks);
        if (c.status == kStatusOk) {
            EXPECT_EQ(status.idNumber, camera.idNumber);
        }
        if (c.lastError == kErrRetries) {
            EXPECT_EQ(link.errorDetail, 1);
        }
    }
}

TEST_F(ZolkLinkTest, PictureDataArrivesInWholeBlocksWithTheSurplusDropped) {
    Bytes cfa(40);
    std::iota(cfa.begin(), cfa.end(), 1);
    camera.pictures = {testing::FakePicture{cfa}};
    Open();
    Bytes data(41, 0xEE);
    // Asks for 38 bytes from offset 2, the values 3 to 40. In 16-byte blocks that takes three, 48
    // bytes, so 10 must be dropped. data[38] is the first byte past the request and keeps its
    // 0xEE.
    ASSERT_EQ(ZolkGetPictureData(Calls(), 1, 2, 38, data.data()), kStatusOk);
    EXPECT_TRUE(std::equal(cfa.begin() + 2, cfa.end(), data.begin()));
    EXPECT_EQ(data[38], 0xEE);  // the third block's padding is not stored
}

TEST_F(ZolkLinkTest, SilenceAfterAConfirmedCommandIsOneTimeOutAndOneCancel) {
    Open();
    // Both ends are switched directly, without a command. With the link's mode off, the call would
    // not wait for a confirmation at all.
    link.ackMode = 1;
    camera.ackMode = 1;
    camera.silentTo = {'Y'};
    const uint32_t start = clock.NowMs();
    EXPECT_EQ(ZolkCmdY(Calls()), kStatusLink);
    EXPECT_EQ(link.lastError, kErrTimeout);
    EXPECT_EQ(camera.cancels, 1);
    EXPECT_EQ(camera.CountCommands("Y"), 1u);  // no re-send
    const uint32_t waited = clock.NowMs() - start;
    EXPECT_GE(waited, 3000u);
    // The upper bound rules out a second 3000 ms wait.
    EXPECT_LT(waited, 3100u);
}

TEST_F(ZolkLinkTest, WithoutAcknowledgeModeAConfirmedCommandSucceedsWhenSent) {
    Open();
    camera.silentTo = {'W'};
    const uint32_t start = clock.NowMs();
    EXPECT_EQ(ZolkSetConfig(Calls(), ZolkUnpackConfig(0x0A000000)), kStatusOk);
    // The clock has not moved: the call neither waits for a confirmation nor notices that the
    // camera is silent.
    EXPECT_EQ(clock.NowMs(), start);
    EXPECT_EQ(camera.CountCommands("W"), 1u);
}

TEST_F(ZolkLinkTest, ConfirmationIsRepeatedOnRefusalAndEndsOnTheThird) {
    // Two NAKs are overcome by the third send; a third NAK uses up the attempts. A refusal of T is
    // final after one send and has its own error code.
    const struct {
        int naks;
        bool refuse;
        char letter;
        ZolkInternalStatus status;
        int32_t lastError;
        size_t sent;
    } cases[] = {
        {2, false, 'Y', kStatusOk, kErrNone, 3},
        {3, false, 'Y', kStatusLink, kErrRetries, 3},
        {0, true, 'T', kStatusProtocol, kErrRefused, 1},
    };
    for (const auto& c : cases) {
        Open();
        camera.commands.clear();
        link.ackMode = camera.ackMode = 1;
        camera.handshakeNaks = c.naks;
        camera.refuse = c.refuse;
        const ZolkInternalStatus status =
            c.letter == 'Y' ? ZolkCmdY(Calls()) : ZolkTakePicture(Calls());
        EXPECT_EQ(status, c.status) << c.letter << c.naks;
        EXPECT_EQ(link.lastError, c.lastError);
        EXPECT_EQ(camera.CountCommands(std::string(1, c.letter)), c.sent);
        // The reply time-out has to be 3000 after success, exhausted retries and refusal alike.
        EXPECT_EQ(link.replyTimeoutMs, 3000u);
    }
}

TEST_F(ZolkLinkTest, StatusAnswersFollowAFlushAndA50msPause) {
    Open();
    // Drops the events of opening, so that front() is the first thing the status call does.
    camera.events.clear();
    ZolkStatus status;
    ASSERT_EQ(ZolkGetStatus(Calls(), &status), kStatusOk);
    ASSERT_EQ(camera.events.front().what, "flush");
    EXPECT_EQ(TimeOf("tx 1B") - TimeOf("flush"), 50u);
    EXPECT_EQ(status.idNumber, camera.idNumber);
}

TEST_F(ZolkLinkTest, TheFirstAnswerAfterOpeningWaits3000ms) {
    Open();
    camera.silentTo = {'S'};
    const uint32_t start = clock.NowMs();
    ZolkStatus status;
    EXPECT_EQ(ZolkGetStatus(Calls(), &status), kStatusLink);
    EXPECT_EQ(link.lastError, kErrTimeout);
    // Unsigned: a total below 50 ms would wrap to a huge value and fail the upper bound.
    const uint32_t waited = clock.NowMs() - start - 50;  // the pause before S
    EXPECT_GE(waited, 3000u);
    EXPECT_LT(waited, 3050u);
    EXPECT_EQ(camera.cancels, 1);
}

TEST_F(ZolkLinkTest, RepeatedCallsSendUpToFiveTimes) {
    Open();
    camera.silentTo = {'V'};
    ZolkColorMatrix matrix;
    EXPECT_EQ(ZolkGetColorMatrix(Calls(), &matrix), kStatusLink);
    // The prefix includes the argument, so only sends of this very command count.
    EXPECT_EQ(camera.CountCommands("V0001"), 5u);
}

TEST_F(ZolkLinkTest, RateAndBlockSizeChangeWithTheCamera) {
    Open();
    // The arguments are indexes, not sizes or rates: block size 8 means 1024 bytes and rate 1
    // means 19200. Indexes 9 and 6 are out of range.
    ASSERT_EQ(ZolkSetBlockSize(Calls(), 8), kStatusOk);
    EXPECT_EQ(link.blockSize, 1024u);
    EXPECT_EQ(device.blockSizeIndex, 8);
    ASSERT_EQ(ZolkSetRate(Calls(), 1), kStatusOk);
    EXPECT_EQ(camera.rate, 19200u);
    // The camera's own rate and the host port's rate must change together, since the camera
    // answers at its own rate only.
    EXPECT_EQ(camera.currentRate, 19200u);
    EXPECT_EQ(device.rateIndex, 1);
    EXPECT_EQ(ZolkSetRate(Calls(), 6), kStatusBadArgument);
    EXPECT_EQ(ZolkSetBlockSize(Calls(), 9), kStatusBadArgument);
    ZolkStatus status;
    // Shows that the link still works at the new rate and block size, and after the two rejected
    // calls.
    EXPECT_EQ(ZolkGetStatus(Calls(), &status), kStatusOk);
    // The break puts the camera back to 9600, so the link and the device's indexes must fall back
    // too. The last status call fails if the two ends disagree.
    ASSERT_EQ(ZolkBreakOn(Calls()), kStatusOk);
    ASSERT_EQ(ZolkBreakOff(Calls()), kStatusOk);
    EXPECT_EQ(link.rate, 9600u);
    EXPECT_EQ(device.rateIndex, 0);
    EXPECT_EQ(device.blockSizeIndex, 0);
    EXPECT_EQ(ZolkGetStatus(Calls(), &status), kStatusOk);
}

}  // namespace
}  // namespace velmora::zolk
