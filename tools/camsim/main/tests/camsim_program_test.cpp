// The simulator as a program: started by the test launcher, driven through
// the host's own serial port services over both transports.
#include <gtest/gtest.h>

#include <chrono>
#include <thread>
#include <vector>

#include "camsim/camsim_launcher.h"
#include "tarq_protocol_constants.h"
#include "velmora/serial_port.h"

namespace velmora::camsim {
namespace {

// The host's end of the line, opened through the same port services the host itself uses. Port,
// Send and Receive dereference the port, so Ok must be true before they are called.
class Host {
  public:
    explicit Host(const std::string& device) {
        APIRET error = 0;
        port_ = SerialOpen(device, &error);
        // A constructor cannot hold a fatal assertion, so a failed open is recorded here and
        // leaves `port_` null for Ok to report.
        EXPECT_TRUE(port_) << device << " " << error;
        if (!port_) return;
        port_->SetLineControl(8, 0, 0);
        // The simulator starts its line at 9600 too; on the virtual line the two ends must agree,
        // or bytes arrive garbled.
        port_->SetBitRate(9600);
    }
    bool Ok() const { return port_ != nullptr; }
    SerialPort& Port() { return *port_; }
    void Send(const std::vector<uint8_t>& bytes) {
        ULONG actual = 0;
        ASSERT_EQ(port_->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &actual), 0u);
        ASSERT_EQ(actual, bytes.size());
    }
    // Exactly `count` bytes within `timeoutMs`, or what came.
    std::vector<uint8_t> Receive(size_t count, ULONG timeoutMs = 5000) {
        ULONG queued = 0;
        port_->WaitForInput(static_cast<ULONG>(count), timeoutMs, &queued);
        // Takes no more than was asked for, so that bytes of a following block stay queued for the
        // next call. After a timeout the vector is shorter, which the callers' comparisons then
        // show.
        std::vector<uint8_t> bytes(std::min<size_t>(count, queued));
        ULONG actual = 0;
        port_->ReadAvailable(bytes.data(), static_cast<ULONG>(bytes.size()), &actual);
        bytes.resize(actual);
        return bytes;
    }

  private:
    std::unique_ptr<SerialPort> port_;
};

// Builds an eight-byte command: Cmd(0x41, 0x11, 0x52) gives 41 00 11 52 00 00 00 1A.
std::vector<uint8_t> Cmd(uint8_t op, uint8_t b2 = 0, uint8_t b3 = 0) {
    return {op, 0, b2, b3, 0, 0, 0, 0x1A};
}

// Runs one whole status exchange at the rate now set. A fatal failure leaves only this helper, not
// the test that called it.
void ExpectStatus(Host& host, unsigned memoryCount) {
    host.Send(Cmd(0x7F));
    ASSERT_EQ(host.Receive(1), std::vector<uint8_t>{0xD1});
    const std::vector<uint8_t> block = host.Receive(257);
    ASSERT_EQ(block.size(), 257u);
    uint8_t x = 0;
    // The last of the 257 bytes is the XOR of the 256 before it.
    for (size_t i = 0; i < 256; ++i) x ^= block[i];
    EXPECT_EQ(x, block[256]);
    // The picture count is stored high byte first: one picture is 00 01.
    EXPECT_EQ((block[34] << 8) | block[35], static_cast<int>(memoryCount));
    host.Send({0xD2});
    // The closing byte has to be read here, or the next exchange would take it for its first
    // answer.
    EXPECT_EQ(host.Receive(1), std::vector<uint8_t>{0x00});
}

// The simulator started with the test's options, and the host's port open
// on the device it names.
class CamsimProgram : public ::testing::Test {
  protected:
    // The program is launched first because it names the device to open. The assertions return
    // from this function only, so tests wrap the call in ASSERT_NO_FATAL_FAILURE; going on would
    // use empty optionals.
    void Connect(const LaunchOptions& options) {
        std::string error;
        std::optional<CamsimProcess> launched = CamsimProcess::Launch(options, &error);
        ASSERT_TRUE(launched) << error;
        sim_.emplace(std::move(*launched));
        host_.emplace(sim_->Device());
        ASSERT_TRUE(host_->Ok());
    }

    std::optional<CamsimProcess> sim_;
    // Declared after `sim_`, so it is destroyed first and the port closes before the process
    // object goes.
    std::optional<Host> host_;
};

TEST_F(CamsimProgram, TarqOnTheVirtualLineFollowsRatesAndBreaks) {
    LaunchOptions options;
    options.arguments = {"--count", "1", "--card", "1", "--scene", "photo"};
    ASSERT_NO_FATAL_FAILURE(Connect(options));
    ASSERT_EQ(sim_->Device().rfind("sim:", 0), 0u) << sim_->Device();
    ExpectStatus(*host_, 1);

    host_->Send(Cmd(0x41, 0x11, 0x52));  // 115200
    // The acknowledgement must still come at the old rate, as the host has not switched yet.
    ASSERT_EQ(host_->Receive(1), std::vector<uint8_t>{0xD1});
    // Still at 9600 on the host side: the camera hears noise and stays quiet.
    host_->Send(Cmd(0x8A));
    // Silence is the expected result, so the wait always runs its full length; 500 ms replaces the
    // default of five seconds.
    EXPECT_TRUE(host_->Receive(1, 500).empty());
    host_->Port().FlushInput();
    ASSERT_EQ(host_->Port().SetBitRate(115200), 0u);
    ExpectStatus(*host_, 1);

    // The host's break pulse: on, a pause, off, a pause for the camera to settle.
    host_->Port().SetBreak(true);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    host_->Port().SetBreak(false);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    // The break has put the camera back to 9600, so the host must follow before it asks again.
    ASSERT_EQ(host_->Port().SetBitRate(9600), 0u);
    ExpectStatus(*host_, 1);
    const std::string log = sim_->ReadLog();
    EXPECT_NE(log.find("tarq 0x41 11 52 00 00 -> ack rate 115200"), std::string::npos) << log;
    EXPECT_NE(log.find("tarq break: rate 9600"), std::string::npos) << log;
}

TEST_F(CamsimProgram, TarqBootModeOnAPseudoTerminal) {
    LaunchOptions options;
    options.pty = true;
    options.arguments = {"--boot", "--count", "0"};
    ASSERT_NO_FATAL_FAILURE(Connect(options));
    ASSERT_EQ(sim_->Device().rfind("/dev/", 0), 0u) << sim_->Device();
    const std::vector<uint8_t> text(tarq::kHandshakeText.begin(), tarq::kHandshakeText.end());
    host_->Send(text);
    // The camera must echo the handshake; the comparison also requires that text to be 12 bytes
    // long.
    EXPECT_EQ(host_->Receive(12), text);
}

TEST_F(CamsimProgram, WembAnswersItsTransactions) {
    LaunchOptions options;
    options.camera = "wemb";
    options.arguments = {"--count", "3"};
    ASSERT_NO_FATAL_FAILURE(Connect(options));
    host_->Send({0x05});
    ASSERT_EQ(host_->Receive(1), std::vector<uint8_t>{0x06});
    host_->Send({'M', 'P'});
    // The expected answer is the inverted sum of the two letters: 0x4D + 0x50 = 0x9D, inverted
    // 0x62. The cast drops the upper bits that `~` sets in the int.
    EXPECT_EQ(host_->Receive(1), std::vector<uint8_t>{static_cast<uint8_t>(~('M' + 'P'))});
    host_->Send({0x06});
    EXPECT_EQ(host_->Receive(1), std::vector<uint8_t>{3});
}

TEST_F(CamsimProgram, ZolkAnswersItsStatusInBlocks) {
    LaunchOptions options;
    options.camera = "zolk";
    options.arguments = {"--count", "1"};
    ASSERT_NO_FATAL_FAILURE(Connect(options));
    host_->Send({0x1B, 'J'});
    const std::vector<uint8_t> block = host_->Receive(16);
    ASSERT_EQ(block.size(), 16u);
    uint8_t x = 0;
    for (size_t i = 0; i < 15; ++i) x ^= block[i];
    EXPECT_EQ(x, block[15]);
    // The count comes as two ASCII digits, so one picture reads "01".
    EXPECT_EQ(block[12], '0');
    EXPECT_EQ(block[13], '1');
    host_->Send({0x06});
}

TEST_F(CamsimProgram, LauncherReportsAProgramThatNamesNoDevice) {
    LaunchOptions options;
    // The option parser refuses this scene name, so the program ends before it prints a device
    // line.
    options.arguments = {"--scene", "moon"};
    std::string error;
    EXPECT_FALSE(CamsimProcess::Launch(options, &error));
    EXPECT_NE(error.find("no device"), std::string::npos);
}

}  // namespace
}  // namespace velmora::camsim
