// The link and the command protocol against scripted camera answers on a
// virtual clock: what the host sends, what it keeps, what it returns.
#include "tarq_protocol.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "scripted_port.h"
#include "tarq_commands.h"
#include "tarq_protocol_constants.h"

namespace velmora::tarq {
namespace {

using testing::Bytes;
using testing::Script;
using testing::ScriptedPort;
using testing::ScriptStep;

// The parameters start at byte 2, so five fit before the closing 0x1A in byte 7. A sixth would
// overwrite that byte, and a seventh would write past the vector. Packet(0x41, {0x57, 0x60}) gives
// 41 00 57 60 00 00 00 1A.
Bytes Packet(uint8_t opcode, std::initializer_list<uint8_t> parameters = {}) {
    Bytes packet{opcode, 0, 0, 0, 0, 0, 0, 0x1A};
    std::copy(parameters.begin(), parameters.end(), packet.begin() + 2);
    return packet;
}

// A camera-to-host block of `size` bytes: data then its checksum.
Bytes CameraBlock(uint16_t size, uint8_t seed, bool goodChecksum = true) {
    // Size counts the checksum byte and must be at least 1, since the last byte is written
    // unconditionally.
    Bytes block(size);
    for (uint16_t i = 0; i + 1 < size; ++i) block[i] = static_cast<uint8_t>(seed + i * 7);
    // XOR with a non-zero value always changes the byte, so a bad block can never match its
    // checksum by chance.
    block[size - 1] = XorChecksum(block.data(), size - 1) ^ (goodChecksum ? 0 : 0x5A);
    return block;
}

Bytes Join(std::initializer_list<Bytes> parts) {
    Bytes all;
    for (const Bytes& part : parts) all.insert(all.end(), part.begin(), part.end());
    return all;
}

// One-byte transmissions and replies as Bytes, so that they can stand alone in a script step or be
// put in front of a block with Join.
const Bytes kAck{kAccepted};
const Bytes kGood{kBlockGood};
const Bytes kAgain{kBlockAgain};
const Bytes kDone{kCompletedOk};

class TarqProtocolTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // The opener captures this fixture, so TearDown has to remove it before the fixture goes
        // away. Ownership of the port passes to whoever called the opener; the fixture keeps only
        // a raw pointer for delivering input and reading the records.
        SetPortOpener([this](const std::string& name, APIRET*) -> std::unique_ptr<SerialPort> {
            openedName = name;
            if (failOpen) return nullptr;
            auto opened = std::make_unique<ScriptedPort>(clock);
            port = opened.get();
            return opened;
        });
    }
    void TearDown() override { SetPortOpener(nullptr); }

    void OpenLink() {
        ASSERT_EQ(TarqLinkOpen(link, 2), kTarqOk);
        port->transmissions.clear();
        port->events.clear();
    }

    // Declared before link so that it is destroyed after it: each port is built on a reference to
    // this clock.
    VirtualClock clock;
    TarqLink link;
    ScriptedPort* port = nullptr;
    std::string openedName;
    bool failOpen = false;
};

TEST_F(TarqProtocolTest, OpenConfiguresThePortForTheCamera) {
    ASSERT_EQ(TarqLinkOpen(link, 3), kTarqOk);
    EXPECT_EQ(openedName, "COM3");
    EXPECT_EQ(port->dcb().writeTimeout, 1000);
    EXPECT_EQ(port->dcb().timeoutFlags & 0x01, 0) << "writes have a time-out";
    EXPECT_EQ(port->dcb().handshakeFlags, 0);
    EXPECT_EQ(port->events, (std::vector<std::string>{"line 800", "rate 9600"}));
    EXPECT_EQ(link.speedIndex, 1);
    EXPECT_EQ(link.retryCount, 3);
}

TEST_F(TarqProtocolTest, FailedOpenIsADeviceErrorAndKeepsNoBuffers) {
    failOpen = true;
    EXPECT_EQ(TarqLinkOpen(link, 3), kTarqDevice);
    EXPECT_FALSE(link.transmit);
    EXPECT_FALSE(link.receive);
}

TEST_F(TarqProtocolTest, SpeedIndexOutsideTheTableChangesNothing) {
    OpenLink();
    EXPECT_EQ(TarqLinkSetSpeed(link, 7), kTarqInvalid);
    EXPECT_EQ(TarqLinkSetSpeed(link, 0), kTarqInvalid);
    EXPECT_EQ(TarqSetLineSpeed(link, 7), kTarqInvalid);
    EXPECT_EQ(link.speedIndex, 1);
    EXPECT_EQ(port->currentRate, 9600u);
    EXPECT_TRUE(port->transmissions.empty());
}

TEST_F(TarqProtocolTest, MaxSpeedFollowsThePortsHighestRate) {
    OpenLink();
    // The result is the highest index whose rate does not exceed the port's, and 0 when even 9600
    // is out of reach. 9599 therefore gives 0, and 460800 stays at 6, the index already reached at
    // 230400.
    const std::pair<uint32_t, int> cases[] = {{0, 0},      {9599, 0},   {9600, 1},  {57600, 4},
                                              {115200, 5}, {230400, 6}, {460800, 6}};
    for (auto [rate, index] : cases) {
        port->reportedHighestRate = rate;
        EXPECT_EQ(TarqLinkMaxSpeed(link), index) << rate;
    }
}

TEST_F(TarqProtocolTest, ReadOfTwelveWhenElevenArriveTimesOutAndLeavesThemQueued) {
    OpenLink();
    // A read is all or nothing: one byte short of receiveCount, it waits out the full time and
    // takes none of the 11 bytes, which a later read can still get.
    port->Deliver(Bytes(11, 0x42));
    link.receiveCount = 12;
    const uint32_t start = clock.NowMs();
    EXPECT_EQ(TarqLinkRead(link, 2000), kTarqTimeout);
    EXPECT_GE(clock.NowMs() - start, 2000u);
    EXPECT_EQ(port->QueuedInput(), 11u);
}

TEST_F(TarqProtocolTest, WriteWhileTheTransmitQueueStaysFullSendsNothing) {
    OpenLink();
    // The count never drops here, so the write spends its whole 200 ms waiting for the queue. Time
    // is virtual, which is why the elapsed time can be compared exactly.
    port->transmitQueueCount = 5;
    link.transmitLength = 4;
    const uint32_t start = clock.NowMs();
    EXPECT_EQ(TarqLinkWrite(link, 200), kTarqTimeout);
    EXPECT_EQ(clock.NowMs() - start, 200u);
    EXPECT_TRUE(port->transmissions.empty());
}

TEST_F(TarqProtocolTest, BreakDropReturnsTheHostTo9600) {
    OpenLink();
    ASSERT_EQ(TarqLinkSetSpeed(link, 5), kTarqOk);
    TarqLinkBreak(link, BreakAction::kRaise);
    TarqLinkBreak(link, BreakAction::kDrop);
    // The rate falls back only after the break has ended, and speedIndex has to follow it, or the
    // link would believe it still runs at index 5.
    EXPECT_EQ(port->events,
              (std::vector<std::string>{"rate 115200", "break on", "break off", "rate 9600"}));
    EXPECT_EQ(link.speedIndex, 1);
}

// One exchange: the operation run on the link, the camera's side of the
// conversation, and what the host must end with.
struct ExchangeCase {
    const char* name;
    int16_t retryCount;
    std::function<TarqResult(TarqLink&)> run;
    std::vector<ScriptStep> script;
    TarqResult expected;
};

// The scripted block carries 256 data bytes but this buffer holds 113, so the command must store
// no more than its own answer length.
TarqResult ReadStatus(TarqLink& link) {
    uint8_t status[113];
    return TarqCommand(link, kOpReadStatus, 0, 0, status);
}

TarqResult Reset(TarqLink& link) {
    return TarqCommand(link, kOpResetCamera);
}

// These blocks must stay above kExchanges: objects in one source file are initialized in order of
// definition, and the table copies them.
const Bytes kStatusBlock = CameraBlock(257, 3);
const Bytes kBadStatusBlock = CameraBlock(257, 3, false);

// Limits the rows pin down: retryCount is the number of times a packet is sent, with 0 still
// sending once. A bad checksum is answered with kAgain three times and the fourth bad block ends
// the read, while silence is tolerated until the sixth time-out. Refused and busy end the command
// at once. For the speed change, index 4 is 57600, sent as the digits 57 60, and the host expects
// no completion byte after the acceptance.
const ExchangeCase kExchanges[] = {
    {"refused packet is not retried", 3, Reset, {{Packet(0x8A), {kRefused}}}, kTarqRefused},
    {"busy packet is not retried", 3, Reset, {{Packet(0x8A), {kBusy}}}, kTarqBusy},
    {"stray byte three times",
     3,
     Reset,
     {{Packet(0x8A), {0x55}}, {Packet(0x8A), {0x55}}, {Packet(0x8A), {0x55}}},
     kTarqTimeout},
    {"stray byte with retry count 0", 0, Reset, {{Packet(0x8A), {0x55}}}, kTarqTimeout},
    {"stray byte then accepted",
     3,
     Reset,
     {{Packet(0x8A), {0x55}}, {Packet(0x8A), Join({kAck, kDone})}},
     kTarqOk},
    {"completion byte 0x01", 3, Reset, {{Packet(0x8A), {kAccepted, 0x01}}}, kTarqFailed},
    {"status read",
     3,
     ReadStatus,
     {{Packet(0x7F), Join({kAck, kStatusBlock})}, {kGood, kDone}},
     kTarqOk},
    {"four bad checksums",
     3,
     ReadStatus,
     {{Packet(0x7F), Join({kAck, kBadStatusBlock})},
      {kAgain, kBadStatusBlock},
      {kAgain, kBadStatusBlock},
      {kAgain, kBadStatusBlock}},
     kTarqChecksum},
    {"three bad checksums then good",
     3,
     ReadStatus,
     {{Packet(0x7F), Join({kAck, kBadStatusBlock})},
      {kAgain, kBadStatusBlock},
      {kAgain, kBadStatusBlock},
      {kAgain, kStatusBlock},
      {kGood, kDone}},
     kTarqOk},
    {"six time-outs",
     3,
     ReadStatus,
     {{Packet(0x7F), kAck}, {kAgain, {}}, {kAgain, {}}, {kAgain, {}}, {kAgain, {}}, {kAgain, {}}},
     kTarqTimeout},
    {"speed change",
     3,
     [](TarqLink& link) { return TarqSetLineSpeed(link, 4); },
     {{Packet(0x41, {0x57, 0x60}), kAck}},
     kTarqOk},
    {"owner text",
     3,
     [](TarqLink& link) {
         uint8_t owner[32];
         std::memset(owner, 'A', sizeof owner);
         return TarqCommand(link, kOpSetOwnerText, 0, 0, owner);
     },
     {{Packet(0x9E), kAck},
      {[] {
           Bytes block(60, 0);
           // 0x80 marks the last block, here also the only one. The text fills bytes 1 to 32 and
           // zeros pad up to byte 58.
           block[0] = 0x80;
           std::fill_n(block.begin() + 1, 32, 'A');
           // The checksum leaves out the lead byte and covers the 58 data bytes. Here it comes to
           // 0, because 32 equal letters cancel in pairs.
           block[59] = XorChecksum(block.data() + 1, 58);
           return block;
       }(),
       Join({kGood, kDone})}},
     kTarqOk},
    {"clock value high byte first",
     3,
     [](TarqLink& link) { return TarqCommand(link, kOpSetClock, 0x01020304); },
     {{Packet(0x75, {1, 2, 3, 4}), Join({kAck, kDone})}},
     kTarqOk},
    {"quality code 3 is refused unsent",
     3,
     [](TarqLink& link) { return TarqCommand(link, kOpSetQuality, 3); },
     {},
     kTarqInvalid},
};

class TarqExchangeTest : public TarqProtocolTest,
                         public ::testing::WithParamInterface<ExchangeCase> {};

TEST_P(TarqExchangeTest, HostSendsWhatTheCameraExpects) {
    const ExchangeCase& exchange = GetParam();
    OpenLink();
    Script script(exchange.script);
    port->SetResponder(script.Responder());
    // Set after OpenLink, because opening puts the retry count back to 3.
    link.retryCount = exchange.retryCount;
    EXPECT_EQ(exchange.run(link), exchange.expected);
    // The streamed text is evaluated only when the expectation fails, so front() is never called
    // on an empty list.
    EXPECT_TRUE(script.Mismatches().empty()) << script.Mismatches().front();
    // Catches a host that stops early, which leaves no mismatch behind.
    EXPECT_EQ(script.StepsUsed(), exchange.script.size());
}

INSTANTIATE_TEST_SUITE_P(Exchanges, TarqExchangeTest, ::testing::ValuesIn(kExchanges),
                         [](const ::testing::TestParamInfo<ExchangeCase>& param) {
                             std::string name = param.param.name;
                             for (char& c : name) {
                                 // The test framework accepts only letters, digits and underscores
                                 // in these names, so "status read" becomes status_read. Names
                                 // must still differ after the replacement.
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             }
                             return name;
                         });

TEST_F(TarqProtocolTest, CompressionTablesArriveAsThreeBlocksAndKeepOnly524Bytes) {
    OpenLink();
    // Different seeds make the blocks differ, so a block stored in the wrong place fails the
    // comparisons below.
    const Bytes first = CameraBlock(257, 1), second = CameraBlock(257, 2),
                third = CameraBlock(257, 9);
    Script script(
        {{Packet(0x84), Join({kAck, first})}, {kGood, second}, {kGood, third}, {kGood, kDone}});
    port->SetResponder(script.Responder());
    // Three blocks bring 768 data bytes, of which 256 + 256 + 12 = 524 are kept. The 16 spare
    // bytes hold 0xEE to reveal a write past the end.
    uint8_t tables[524 + 16];
    std::memset(tables, 0xEE, sizeof tables);
    EXPECT_EQ(TarqCommand(link, kOpReadCompressionTables, 0, 0, tables), kTarqOk);
    EXPECT_TRUE(script.Mismatches().empty());
    EXPECT_EQ(script.StepsUsed(), 4u);
    EXPECT_EQ(0, std::memcmp(tables, first.data(), 256));
    EXPECT_EQ(0, std::memcmp(tables + 256, second.data(), 256));
    EXPECT_EQ(0, std::memcmp(tables + 512, third.data(), 12));
    EXPECT_EQ(tables[524], 0xEE);
}

TEST_F(TarqProtocolTest, AbortPieceIsAnsweredWithE4AndNoCompletionIsAwaited) {
    OpenLink();
    // The checksum is wrong on purpose: an aborted piece must yield kTarqOk and the abort byte,
    // not a request to repeat the block.
    Bytes block = CameraBlock(1025, 4, false);
    port->Deliver(block);
    Script script(std::vector<ScriptStep>{{Bytes{kAbortTransfer}, Bytes{}}});
    port->SetResponder(script.Responder());
    uint8_t piece[1024];
    const uint32_t start = clock.NowMs();
    EXPECT_EQ(TarqReceiveBlocks(link, piece, sizeof piece, 1025, kPieceAbort), kTarqOk);
    EXPECT_TRUE(script.Mismatches().empty());
    EXPECT_EQ(script.StepsUsed(), 1u);
    // No completion byte is scripted, so a host that waited for one would run the virtual clock on
    // towards a time-out.
    EXPECT_LT(clock.NowMs() - start, 3000u);
}

TEST_F(TarqProtocolTest, HandshakeEchoClosesWithD1AndAMismatchIsRefused) {
    OpenLink();
    const Bytes text(kHandshakeText.begin(), kHandshakeText.end());
    Script echo({{text, text}, {kAck, {}}});
    port->SetResponder(echo.Responder());
    EXPECT_EQ(TarqHandshake(link, text.data()), kTarqOk);
    EXPECT_TRUE(echo.Mismatches().empty());
    EXPECT_EQ(echo.StepsUsed(), 2u);

    Bytes wrong = text;
    // One flipped bit keeps the length right, so only the comparison of the echo can refuse it.
    wrong[11] ^= 1;
    Script mismatch({{text, wrong}});
    port->SetResponder(mismatch.Responder());
    EXPECT_EQ(TarqHandshake(link, text.data()), kTarqRefused);
    EXPECT_EQ(mismatch.StepsUsed(), 1u);
}

TEST_F(TarqProtocolTest, SendBlocksRepeatsABlockAskedForAgain) {
    OpenLink();
    const uint8_t data[5] = {1, 2, 3, 4, 5};
    // Block size 5: pieces of 3 bytes, the last padded with a zero.
    const Bytes first{0x00, 1, 2, 3, 1 ^ 2 ^ 3};
    const Bytes last{0x80, 4, 5, 0, 4 ^ 5};
    // The repeat must be byte for byte the same block, and the position moves on only after kGood.
    // The call ends with the last kGood; the completion byte seen in the owner text exchange is
    // read by TarqCommand, not here.
    Script script({{first, kAgain}, {first, kGood}, {last, kGood}});
    port->SetResponder(script.Responder());
    EXPECT_EQ(TarqSendBlocks(link, data, sizeof data, 5), kTarqOk);
    EXPECT_TRUE(script.Mismatches().empty()) << script.Mismatches().front();
    EXPECT_EQ(script.StepsUsed(), 3u);
}

}  // namespace
}  // namespace velmora::tarq
