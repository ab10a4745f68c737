// The virtual line end to end: the host's serial port on one side, the
// simulator's SimLine on the other, over a real Unix socket.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "velmora/serial_port.h"
#include "velmora/simline.h"

namespace velmora {
namespace {

// Sends data and control requests through the host's port and checks what the simulator's end
// reads, and in which order. Connect must come first in each test, since it creates all three
// objects: the server listens, the port opens the server's device, and Accept then yields line_.
// Tests act on port_ and collect the result with SeenBySimulator, which turns data and events into
// one list of texts.
class VirtualLineTest : public ::testing::Test {
  protected:
    void Connect(const SimLineOptions& options = {}) {
        char dir[] = "/tmp/velmora-simline-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
        std::string error;
        server_ = SimLineServer::ListenSocket(dir_ + "/line", options, &error);
        ASSERT_NE(server_, nullptr) << error;
        APIRET rc = 0;
        port_ = SerialOpen(server_->HostDevice(), &rc);
        ASSERT_NE(port_, nullptr) << rc;
        ASSERT_EQ(server_->Accept(1000, &line_), SimLineStatus::kOk) << server_->LastError();
    }
    void TearDown() override {
        // Both ends of the connection go before the server. The folder comes last, as rmdir
        // removes only an empty one.
        port_.reset();
        line_.reset();
        server_.reset();
        if (!dir_.empty()) {
            rmdir(dir_.c_str());
        }
    }

    // Reads what the simulator sees until `count` data bytes came, keeping
    // events as text in line order: "data:ab", "rate:19200", ...
    std::vector<std::string> SeenBySimulator(size_t count) {
        std::vector<std::string> seen;
        size_t total = 0;
        // Only data bytes are counted, so events sent after the last expected byte are not
        // collected. Tests therefore finish with a write that acts as an end mark.
        while (total < count) {
            uint8_t buffer[64];
            size_t got = 0;
            SimLineEvent event;
            const SimLineStatus status =
                line_->Read(buffer, std::min(sizeof buffer, count - total), 500, &got, &event);
            // One read can return bytes together with an event; the bytes are stored first because
            // they came before it on the line.
            if (got > 0) {
                seen.push_back("data:" + std::string(buffer, buffer + got));
                total += got;
            }
            if (status == SimLineStatus::kEvent) {
                seen.push_back(EventText(event));
            } else if (status != SimLineStatus::kOk) {
                // Ends the loop when nothing comes within 500 ms or the line fails. The status
                // text in the list then makes the comparison fail and shows why.
                seen.push_back(SimLineStatusText(status));
                break;
            }
        }
        return seen;
    }

    static std::string EventText(const SimLineEvent& event) {
        switch (event.kind) {
            case SimLineEventKind::kBitRate:
                return "rate:" + std::to_string(event.bitRate);
            case SimLineEventKind::kLineControl:
                // The three numbers are joined without separators: 8 data bits, parity 0 and stop
                // code 0 give "line:800".
                return "line:" + std::to_string(event.dataBits) + std::to_string(event.parity) +
                       std::to_string(event.stopBits);
            case SimLineEventKind::kModemLines:
                return "modem:" + std::to_string(event.modemLines);
            default:
                return SimLineEventText(event.kind);
        }
    }

    void HostWrites(const std::string& text) {
        ULONG written = 0;
        ASSERT_EQ(port_->Write(text.data(), static_cast<ULONG>(text.size()), &written), 0u);
        ASSERT_EQ(written, text.size());
    }

    std::string dir_;
    std::unique_ptr<SimLineServer> server_;
    std::unique_ptr<SerialPort> port_;
    std::unique_ptr<SimLine> line_;
};

TEST_F(VirtualLineTest, EveryControlEventReachesTheSimulatorInLineOrder) {
    Connect();
    HostWrites("ab");
    ASSERT_EQ(port_->SetBitRate(19200), 0u);
    HostWrites("c");
    ASSERT_EQ(port_->SetLineControl(8, 0, 0), 0u);
    ASSERT_EQ(port_->SetBreak(true), 0u);
    ASSERT_EQ(port_->SetBreak(false), 0u);
    ASSERT_EQ(port_->SetModemLines(kSerialModemDtr, kSerialModemRts), 0u);
    ASSERT_EQ(port_->TransmitImmediate('d'), 0u);
    ASSERT_EQ(port_->FlushInput(), 0u);
    ASSERT_EQ(port_->FlushOutput(), 0u);
    HostWrites("e");

    // The immediate byte arrives as ordinary data. The five bytes to wait for are "ab", "c", "d"
    // and "e": 2 + 1 + 1 + 1.
    const std::vector<std::string> expected = {"data:ab",     "rate:19200",   "data:c",  "line:800",
                                               "break on",    "break off",    "modem:1", "data:d",
                                               "flush input", "flush output", "data:e"};
    EXPECT_EQ(SeenBySimulator(5), expected);
    EXPECT_EQ(line_->HostRate(), 19200u);
    EXPECT_EQ(line_->HostModemLines(), kSimLineDtr);
}

TEST_F(VirtualLineTest, RefusedRequestsSendNothingAndKeepTheOldRate) {
    Connect();
    ASSERT_EQ(port_->SetBitRate(38400), 0u);
    EXPECT_NE(port_->SetBitRate(14400), 0u);
    EXPECT_NE(port_->SetLineControl(9, 0, 0), 0u);
    // Marks the end of the refused requests: had either of them sent something, it would stand
    // between the rate and this byte.
    HostWrites("x");
    SerialBitRates rates{};
    ASSERT_EQ(port_->QueryBitRates(&rates), 0u);
    EXPECT_EQ(rates.current, 38400u);
    EXPECT_EQ(SeenBySimulator(1), (std::vector<std::string>{"rate:38400", "data:x"}));
}

}  // namespace
}  // namespace velmora
