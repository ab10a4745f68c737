/*
 * Drives SimLineCameraLine against a scripted line in place of a real connection. FakeServer hands
 * out FakeSimLine objects in order; each plays back its steps, one for each Read, and keeps the
 * bytes and the rate the camera side gave it. The tests call Receive and compare kind, byte and
 * host rate with the script, including a host that closes its port and comes back.
 */
#include "simline_camera_line.h"

#include <gtest/gtest.h>

#include <deque>

namespace velmora::camsim {
namespace {

// One scripted Read result.
struct Step {
    SimLineStatus status;
    std::vector<uint8_t> bytes;
    SimLineEventKind event = SimLineEventKind::kBitRate;
    uint32_t rateAfter = 0;  // what HostRate() says after this step
};

class FakeSimLine final : public SimLine {
  public:
    explicit FakeSimLine(std::deque<Step> steps) : steps_(std::move(steps)) {}
    SimLineStatus Read(uint8_t* buffer, size_t count, uint32_t, size_t* got,
                       SimLineEvent* event) override {
        *got = 0;
        // A finished script reads as a silent host, not as a closed one.
        if (steps_.empty()) return SimLineStatus::kTimedOut;
        Step step = steps_.front();
        steps_.pop_front();
        for (uint8_t b : step.bytes) {
            if (*got < count) buffer[(*got)++] = b;
        }
        event->kind = step.event;
        // 0 leaves the host rate as it was, so a step need only name a change.
        if (step.rateAfter) rate_ = step.rateAfter;
        return step.status;
    }
    SimLineStatus Send(const uint8_t* bytes, size_t count) override {
        sent.insert(sent.end(), bytes, bytes + count);
        return SimLineStatus::kOk;
    }
    size_t Queued() override { return 0; }
    void SetCameraRate(uint32_t bitsPerSecond) override { cameraRate = bitsPerSecond; }
    uint32_t CameraRate() const override { return cameraRate; }
    uint32_t HostRate() override { return rate_; }
    uint32_t LatestHostRate() override { return rate_; }
    bool HostBreak() override { return false; }
    uint8_t HostModemLines() override { return 0; }
    const std::string& LastError() const override { return error_; }

    std::vector<uint8_t> sent;
    uint32_t cameraRate = 0;

  private:
    std::deque<Step> steps_;
    uint32_t rate_ = 9600;
    std::string error_;
};

// Hands out the scripted lines one connection after the other.
class FakeServer final : public SimLineServer {
  public:
    std::deque<std::unique_ptr<FakeSimLine>> lines;
    // Not owning: Accept moves each line to the camera side, so an entry is valid only while that
    // connection is held.
    std::vector<FakeSimLine*> given;
    const std::string& HostDevice() const override { return device_; }
    SimLineStatus Accept(uint32_t, std::unique_ptr<SimLine>* line) override {
        if (lines.empty()) return SimLineStatus::kTimedOut;
        // Taken before the move below, which leaves the front pointer null.
        given.push_back(lines.front().get());
        *line = std::move(lines.front());
        lines.pop_front();
        return SimLineStatus::kOk;
    }
    const std::string& LastError() const override { return device_; }

  private:
    std::string device_ = "sim:test";
};

TEST(SimLineCameraLine, BytesCarryTheHostRateAndABreakAfterAByteIsKept) {
    auto server = std::make_unique<FakeServer>();
    // The rate event gives no result of its own, while the event that comes with 0x43 gives two:
    // the byte, then the break.
    server->lines.push_back(std::make_unique<FakeSimLine>(std::deque<Step>{
        {SimLineStatus::kOk, {0x41}},
        {SimLineStatus::kEvent, {}, SimLineEventKind::kBitRate, 19200},
        {SimLineStatus::kOk, {0x42}},
        {SimLineStatus::kEvent, {0x43}, SimLineEventKind::kBreakOn},
        {SimLineStatus::kHostClosed, {}},
    }));
    server->lines.push_back(std::make_unique<FakeSimLine>(std::deque<Step>{
        {SimLineStatus::kOk, {0x44}},
    }));
    FakeServer* fake = server.get();
    ExchangeLog log;
    SimLineCameraLine line(std::move(server), true, log);
    // Set before the first Receive, so before the server has handed out a connection.
    line.SetCameraRate(38400);

    LineInput in = line.Receive(100);
    EXPECT_EQ(in.kind, LineInput::Kind::Byte);
    EXPECT_EQ(in.byte, 0x41);
    EXPECT_EQ(in.hostRate, 9600u);
    EXPECT_EQ(fake->given[0]->cameraRate, 38400u);  // the rate reaches a new connection
    in = line.Receive(100);                         // the rate event is read past
    EXPECT_EQ(in.byte, 0x42);
    EXPECT_EQ(in.hostRate, 19200u);
    in = line.Receive(100);
    EXPECT_EQ(in.kind, LineInput::Kind::Byte);
    EXPECT_EQ(in.byte, 0x43);
    // This call takes no step from the script: the break was read together with 0x43 and must be
    // neither lost nor reported ahead of it.
    EXPECT_EQ(line.Receive(100).kind, LineInput::Kind::Break);
    // The host closes its port and opens it again: the camera goes on.
    EXPECT_EQ(line.Receive(100).kind, LineInput::Kind::Timeout);
    in = line.Receive(100);
    EXPECT_EQ(in.byte, 0x44);
    const uint8_t reply[] = {0xD1};
    EXPECT_TRUE(line.Send(reply));
    EXPECT_EQ(fake->given[1]->sent, std::vector<uint8_t>{0xD1});

    line.Hangup();
    // Hangup is final, unlike the host's closing: Receive reports Closed and not Timeout, and Send
    // fails.
    EXPECT_EQ(line.Receive(100).kind, LineInput::Kind::Closed);
    EXPECT_FALSE(line.Send(reply));
}

TEST(SimLineCameraLine, OnAPseudoTerminalNoByteHasARate) {
    auto server = std::make_unique<FakeServer>();
    server->lines.push_back(std::make_unique<FakeSimLine>(std::deque<Step>{
        {SimLineStatus::kOk, {0x7F}},
    }));
    ExchangeLog log;
    SimLineCameraLine line(std::move(server), false, log);
    const LineInput in = line.Receive(100);
    EXPECT_EQ(in.byte, 0x7F);
    // The fake reports 9600, but with ratesVisible false the byte must carry 0 in place of a rate.
    EXPECT_EQ(in.hostRate, 0u);
}

}  // namespace
}  // namespace velmora::camsim
