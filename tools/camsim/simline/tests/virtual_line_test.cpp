// What only the virtual line carries: control events in line order, rate
// mismatches, paced delivery and either end going away.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>
#include <vector>

#include "sim_line_fixture.h"

namespace velmora {
namespace {

// Joins gtest's test class with SimLineFixture, so a test body reaches both ends of one line
// directly: port_ is the host's side, line_ the simulator's, and server_ accepts the host. Each
// test calls Connect first, because the helpers below use port_ and line_ unchecked.
class VirtualLineTest : public ::testing::Test, public SimLineFixture {
  protected:
    // What the simulator sees until `count` data bytes came, events as text
    // in line order: "data:ab", "rate:19200", ...
    std::vector<std::string> SeenBySimulator(size_t count) {
        // Data and events share one list, so comparing it checks their order as well as their
        // content. Consecutive reads of data are not merged: "ab" split over two reads would show
        // as two entries.
        std::vector<std::string> seen;
        size_t total = 0;
        while (total < count) {
            uint8_t buffer[64];
            size_t got = 0;
            SimLineEvent event;
            // Asking for no more than the missing bytes keeps the loop from reading past the
            // wanted data; whatever follows the last byte stays on the line.
            const SimLineStatus status =
                line_->Read(buffer, std::min(sizeof buffer, count - total), 500, &got, &event);
            // One read can return bytes together with an event. The bytes were ahead of the event
            // on the line, so they are recorded first.
            if (got > 0) {
                seen.push_back("data:" + std::string(buffer, buffer + got));
                total += got;
            }
            if (status == SimLineStatus::kEvent) {
                seen.push_back(EventText(event));
            } else if (status != SimLineStatus::kOk) {
                // A timeout or a closed line ends the loop and leaves its text as the last entry,
                // so a failed comparison shows why the data stopped.
                seen.push_back(SimLineStatusText(status));
                break;
            }
        }
        return seen;
    }

    // Events that carry a value print it after a colon, and the rest use the library's own name
    // for the kind. Line control runs its three numbers together, so 8 data bits, parity 0 and
    // stop bits 0 become "line:800".
    static std::string EventText(const SimLineEvent& event) {
        switch (event.kind) {
            case SimLineEventKind::kBitRate:
                return "rate:" + std::to_string(event.bitRate);
            case SimLineEventKind::kLineControl:
                return "line:" + std::to_string(event.dataBits) + std::to_string(event.parity) +
                       std::to_string(event.stopBits);
            case SimLineEventKind::kModemLines:
                return "modem:" + std::to_string(event.modemLines);
            default:
                return SimLineEventText(event.kind);
        }
    }

    std::string HostReadsAll(ULONG count) {
        // More than `count` bytes may be queued by the time the wait ends, and all of them are
        // read. If fewer arrive within the second, the string is short and the caller's comparison
        // fails.
        ULONG queued = 0;
        EXPECT_EQ(port_->WaitForInput(count, 1000, &queued), 0u);
        std::string got(queued, '\0');
        ULONG actual = 0;
        EXPECT_EQ(port_->ReadAvailable(got.data(), queued, &actual), 0u);
        got.resize(actual);
        return got;
    }
};

TEST_F(VirtualLineTest, EveryControlEventReachesTheSimulatorInLineOrder) {
    Connect(Transport::kVirtualLine);
    HostWrites("ab");
    ASSERT_EQ(port_->SetBitRate(19200), 0u);
    HostWrites("c");
    ASSERT_EQ(port_->SetLineControl(8, 0, 0), 0u);
    ASSERT_EQ(port_->SetBreak(true), 0u);
    ASSERT_EQ(port_->SetBreak(false), 0u);
    ASSERT_EQ(port_->SetModemLines(0x01, 0xFD), 0u);  // DTR on, RTS off
    // The immediate byte is expected behind the modem event, as ordinary data in its place on the
    // line.
    ASSERT_EQ(port_->TransmitImmediate('d'), 0u);
    ASSERT_EQ(port_->FlushInput(), 0u);
    ASSERT_EQ(port_->FlushOutput(), 0u);
    HostWrites("e");

    const std::vector<std::string> expected = {"data:ab",     "rate:19200",   "data:c",  "line:800",
                                               "break on",    "break off",    "modem:1", "data:d",
                                               "flush input", "flush output", "data:e"};
    // 5 counts data bytes only: a, b, c, d and e. The seven control events between them are
    // collected on the way, and reading "e" ends the loop.
    EXPECT_EQ(SeenBySimulator(5), expected);
    // With every event consumed, the line's remembered state must equal the last request of each
    // kind: DTR up alone, and the break ended.
    EXPECT_EQ(line_->HostModemLines(), kSimLineDtr);
    EXPECT_FALSE(line_->HostBreak());
}

// The steps build on each other, since each starts from the lines the previous one left. DTR
// alone, then both, then RTS alone, still RTS, and finally DTR alone, so reordering the rows
// changes the expected values.
TEST_F(VirtualLineTest, ModemMasksTakeBothForms) {
    Connect(Transport::kVirtualLine);
    const struct {
        uint8_t on, off, lines;
    } steps[] = {
        {0x01, 0xFD, kSimLineDtr},  // host form: 0 bits drop (RTS)
        {kSerialModemRts, 0, kSimLineDtr | kSimLineRts},
        {0, kSerialModemDtr, kSimLineRts},  // named lines drop
        {0, 0xFF, kSimLineRts},             // host form dropping nothing
        {kSerialModemDtr, kSerialModemDtr | kSerialModemRts, kSimLineDtr},  // raising wins
    };
    for (const auto& step : steps) {
        ASSERT_EQ(port_->SetModemLines(step.on, step.off), 0u);
        SimLineEvent event;
        uint8_t byte;
        size_t got = 0;
        // No data was written, so the read must return an event. That holds for the fourth step
        // too, which changes no line but is still reported.
        ASSERT_EQ(line_->Read(&byte, 1, 500, &got, &event), SimLineStatus::kEvent);
        EXPECT_EQ(event.modemLines, step.lines) << int(step.on) << "/" << int(step.off);
    }
}

TEST_F(VirtualLineTest, ReadingNoDataWaitsForTheNextEvent) {
    Connect(Transport::kVirtualLine);
    uint8_t byte;
    size_t got = 0;
    SimLineEvent event;
    // With room for zero bytes the read can only deliver events; with nothing queued it runs into
    // its timeout.
    EXPECT_EQ(line_->Read(&byte, 0, 50, &got, &event), SimLineStatus::kTimedOut);
    ASSERT_EQ(port_->SetBreak(true), 0u);
    ASSERT_EQ(line_->Read(&byte, 0, 1000, &got, &event), SimLineStatus::kEvent);
    EXPECT_EQ(event.kind, SimLineEventKind::kBreakOn);
    EXPECT_TRUE(line_->HostBreak());
    // Data ahead of an event holds it back.
    HostWrites("z");
    ASSERT_EQ(port_->SetBreak(false), 0u);
    EXPECT_EQ(line_->Read(&byte, 0, 50, &got, &event), SimLineStatus::kTimedOut);
    // Taking "z" clears the way, and the next read of zero bytes gets the break-off event that was
    // queued behind it.
    EXPECT_EQ(line_->Read(&byte, 1, 50, &got, &event), SimLineStatus::kOk);
    EXPECT_EQ(line_->Read(&byte, 0, 50, &got, &event), SimLineStatus::kEvent);
    EXPECT_EQ(event.kind, SimLineEventKind::kBreakOff);
}

TEST_F(VirtualLineTest, HostRateFollowsTheReadPosition) {
    Connect(Transport::kVirtualLine);
    HostWrites("a");
    ASSERT_EQ(port_->SetBitRate(38400), 0u);
    HostWrites("b");
    // The latest rate is known as soon as the host sets it, before the simulator has read
    // anything. HostRate instead belongs to the position reached by reading: 9600 after "a", 38400
    // after "b".
    EXPECT_EQ(line_->LatestHostRate(), 38400u);
    EXPECT_EQ(CameraReceives(1), "a");
    EXPECT_EQ(line_->HostRate(), 9600u);  // "a" went out before the change
    EXPECT_EQ(CameraReceives(1), "b");
    EXPECT_EQ(line_->HostRate(), 38400u);
}

TEST_F(VirtualLineTest, RefusedRequestsSendNothing) {
    Connect(Transport::kVirtualLine);
    ASSERT_EQ(port_->SetBitRate(38400), 0u);
    // Neither refused request may alter the port's own rate or leave an event on the line, so the
    // simulator sees just the accepted 38400 and the data byte.
    EXPECT_NE(port_->SetBitRate(14400), 0u);
    EXPECT_NE(port_->SetLineControl(9, 0, 0), 0u);
    HostWrites("x");
    SerialBitRates rates{};
    ASSERT_EQ(port_->QueryBitRates(&rates), 0u);
    EXPECT_EQ(rates.current, 38400u);
    EXPECT_EQ(SeenBySimulator(1), (std::vector<std::string>{"rate:38400", "data:x"}));
}

TEST_F(VirtualLineTest, RateMismatchGarblesBothWaysAndMatchingRatesDoNot) {
    SimLineOptions options;
    options.garbleOnRateMismatch = true;
    Connect(Transport::kVirtualLine, options);
    const std::string command =
        "\x1B"
        "B0001;2\r";

    // Host switched to 38400, camera still at 9600.
    ASSERT_EQ(port_->SetBitRate(38400), 0u);
    HostWrites(command);
    SimLineEvent event;
    uint8_t buffer[64];
    size_t got = 0;
    // The rate event lies ahead of the command bytes, so it has to be taken off before collecting
    // what they turned into.
    ASSERT_EQ(line_->Read(buffer, sizeof buffer, 100, &got, &event), SimLineStatus::kEvent);
    std::string garbled;
    // Resampling can change the number of bytes, so the loop cannot wait for a fixed count. It
    // stops at a timeout that brought no bytes; a timeout that did bring some still adds them.
    while (line_->Read(buffer, sizeof buffer, 100, &got, &event) != SimLineStatus::kTimedOut ||
           got > 0) {
        garbled.append(buffer, buffer + got);
    }
    EXPECT_NE(garbled, command);

    CameraSends("\x06");
    EXPECT_NE(HostReadsAll(1), "\x06");

    // Once the camera's rate equals the host's 38400, the same command and the replies must pass
    // unchanged in both directions.
    line_->SetCameraRate(38400);
    HostWrites(command);
    EXPECT_EQ(CameraReceives(command.size()), command);
    CameraSends("\x06\x04");
    EXPECT_EQ(HostReadsAll(2), "\x06\x04");
}

TEST_F(VirtualLineTest, FlushOutputDropsBytesNotYetOnTheLine) {
    SimLineOptions options;
    options.timing = true;
    Connect(Transport::kVirtualLine, options);
    // 200 bytes at 9600 bit/s take about 208 ms on the line.
    HostWrites(std::string(200, 'q'));
    // Flushing directly after the write catches most of the 200 bytes still waiting: at ten bit
    // times per byte they need 2000 / 9600 s.
    ASSERT_EQ(port_->FlushOutput(), 0u);
    HostWrites("after");
    std::string data;
    bool flushSeen = false;
    for (;;) {
        uint8_t buffer[256];
        size_t got = 0;
        SimLineEvent event;
        const SimLineStatus status = line_->Read(buffer, sizeof buffer, 1000, &got, &event);
        data.append(buffer, buffer + got);
        if (status == SimLineStatus::kEvent && event.kind == SimLineEventKind::kFlushOutput) {
            flushSeen = true;
        }
        if (status == SimLineStatus::kTimedOut || status == SimLineStatus::kError) {
            break;
        }
    }
    EXPECT_TRUE(flushSeen);
    // How many q bytes escaped depends on timing, so only bounds are checked: the five bytes of
    // "after" must be there, and at least one of the 205 written must be missing.
    ASSERT_GE(data.size(), 5u);
    EXPECT_LT(data.size(), 205u);
    EXPECT_EQ(data.substr(data.size() - 5), "after");
}

TEST_F(VirtualLineTest, HostClosingEndsTheLineAndTheServerTakesTheNextHost) {
    Connect(Transport::kVirtualLine);
    HostWrites("bye");
    // Destroying the port closes the host's end. Bytes written earlier must still be readable, and
    // only then does the line report that the host is gone.
    port_.reset();
    EXPECT_EQ(CameraReceives(3), "bye");
    uint8_t buffer[4];
    size_t got = 0;
    SimLineEvent event;
    EXPECT_EQ(line_->Read(buffer, 1, 1000, &got, &event), SimLineStatus::kHostClosed);
    EXPECT_EQ(line_->Send(buffer, 1), SimLineStatus::kHostClosed);

    APIRET rc = 0;
    // The same device name is opened again, and Accept puts the new host's line into line_ in
    // place of the ended one.
    port_ = SerialOpen(server_->HostDevice(), &rc);
    ASSERT_NE(port_, nullptr);
    ASSERT_EQ(server_->Accept(1000, &line_), SimLineStatus::kOk);
    HostWrites("hi");
    EXPECT_EQ(CameraReceives(2), "hi");
}

TEST_F(VirtualLineTest, SimulatorGoneFailsWritesAndLetsReadsTimeOut) {
    Connect(Transport::kVirtualLine);
    CameraSends("last");
    // Only the simulator's end goes away. What it sent before stays readable for the host, and
    // later waits end with success and zero bytes queued, as on a quiet line.
    line_.reset();
    EXPECT_EQ(HostReadsAll(4), "last");
    ULONG queued = 0;
    EXPECT_EQ(port_->WaitForInput(1, 50, &queued), 0u);
    EXPECT_EQ(queued, 0u);
    ULONG written = 0;
    APIRET rc = 0;
    for (int i = 0; i < 3 && rc == 0; ++i) {  // the first send may still be taken
        rc = port_->Write("x", 1, &written);
    }
    EXPECT_NE(rc, 0u);
    EXPECT_NE(port_->SetBreak(true), 0u);
}

TEST_F(VirtualLineTest, HostPortReportsTheHighestRateTheSimulatorNames) {
    for (const uint32_t highest : {115200u, 0u}) {
        SimLineOptions options;
        options.highestRate = highest;
        // Each pass needs its own server and port, because the highest rate is an option given on
        // connecting. A highest rate of 0 must come through as 0, with the current and lowest
        // rates still 9600.
        SimLineFixture fixture;
        fixture.Connect(Transport::kVirtualLine, options);
        SerialBitRates rates{};
        ASSERT_EQ(fixture.port_->QueryBitRates(&rates), 0u);
        EXPECT_EQ(rates.current, 9600u);
        EXPECT_EQ(rates.lowest, 9600u);
        EXPECT_EQ(rates.highest, highest);
    }
}

TEST(SimLineServer, SocketPathThatIsAnotherFileIsLeftAlone) {
    // A writable array is needed because mkdtemp replaces the X characters in place.
    char dir[] = "/tmp/velmora-simline-XXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const std::string path = std::string(dir) + "/notes";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // server looks at the path.
    std::ofstream(path) << "mine";
    std::string error;
    EXPECT_EQ(SimLineServer::ListenSocket(path, {}, &error), nullptr);
    EXPECT_NE(error.find("not a socket"), std::string::npos) << error;
    std::ifstream in(path);
    // The file must be neither removed nor emptied by the failed attempt to listen there.
    EXPECT_EQ(std::string((std::istreambuf_iterator<char>(in)), {}), "mine");
    unlink(path.c_str());
    rmdir(dir);
}

}  // namespace
}  // namespace velmora
