// The serial services on a real pseudo-terminal pair.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <termios.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "pty_pair.h"
#include "velmora/serial_port.h"

namespace velmora {
namespace {

// Checks opening, settings, transfers and failures of a serial port against what the kernel and
// the far end report. TerminalPortTest opens the port on the slave side of a pseudo-terminal;
// tests then change a setting through port_ and read it back through pty_, or send bytes from one
// end and collect them at the other. SerialOpenTest needs no terminal and tries paths that have to
// be refused. The SerialPortName tests cover the step before opening, from a COM name to a device.
class TerminalPortTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(pty_.slavePath.empty());
        APIRET rc = 0;
        port_ = SerialOpen(pty_.slavePath, &rc);
        ASSERT_NE(port_, nullptr) << "open failed: " << rc;
    }
    PtyPair pty_;
    std::unique_ptr<SerialPort> port_;
};

TEST_F(TerminalPortTest, EveryLinkRateIsSetAndReadBack) {
    const struct {
        uint32_t rate;
        speed_t code;
    } cases[] = {{9600, B9600},   {19200, B19200},   {38400, B38400},
                 {57600, B57600}, {115200, B115200}, {230400, B230400}};
    for (const auto& c : cases) {
        ASSERT_EQ(port_->SetBitRate(c.rate), 0u) << c.rate;
        const termios settings = pty_.SlaveSettings();
        EXPECT_EQ(cfgetospeed(&settings), c.code) << c.rate;
        EXPECT_EQ(cfgetispeed(&settings), c.code) << c.rate;
        SerialBitRates rates{};
        ASSERT_EQ(port_->QueryBitRates(&rates), 0u);
        EXPECT_EQ(rates.current, c.rate);
        // A pseudo-terminal's driver does not tell its highest rate.
        EXPECT_EQ(rates.highest, 0u);
    }
}

TEST_F(TerminalPortTest, UnsupportedRateIsRefusedAndTheOldRateStays) {
    ASSERT_EQ(port_->SetBitRate(19200), 0u);
    // 1200 and 460800 are valid termios rates, yet the port refuses them along with 0 and 14400.
    // The speed is read from the terminal after each try, so a request that failed only after
    // changing it would show.
    for (uint32_t rate : {0u, 1200u, 14400u, 460800u}) {
        EXPECT_NE(port_->SetBitRate(rate), 0u) << rate;
        EXPECT_EQ(port_->LastErrno(), EINVAL);
        EXPECT_EQ(pty_.SlaveSpeed(), B19200) << rate;
    }
}

TEST_F(TerminalPortTest, LineControlSetsTheFraming) {
    // Start from two stop bits, so that 8N1 has to clear them.
    ASSERT_EQ(port_->SetLineControl(8, 0, 2), 0u);
    EXPECT_EQ(pty_.SlaveSettings().c_cflag & CSTOPB, static_cast<tcflag_t>(CSTOPB));

    ASSERT_EQ(port_->SetLineControl(8, 0, 0), 0u);
    const termios settings = pty_.SlaveSettings();
    EXPECT_EQ(settings.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(settings.c_cflag & (PARENB | CSTOPB | CRTSCTS), 0u);
    EXPECT_EQ(settings.c_iflag & (IXON | IXOFF), 0u);
}

TEST_F(TerminalPortTest, FramingTheDeviceCannotDoIsRefused) {
    // Out of range, or (7 bits, even parity) which a pseudo-terminal
    // silently ignores.
    for (const auto& [bits, parity, stop] :
         {std::tuple{9, 0, 0}, {4, 0, 0}, {8, 5, 0}, {8, 0, 1}, {7, 2, 0}}) {
        // Stop bits are a code, not a count: 0 and 2 are accepted in LineControlSetsTheFraming, 1
        // is refused here. A failure prints the three numbers run together, such as 720 for 7
        // bits, parity 2, stop 0.
        EXPECT_NE(port_->SetLineControl(bits, parity, stop), 0u) << bits << parity << stop;
        EXPECT_EQ(port_->LastErrno(), EINVAL);
    }
    // A refused request must not be applied in part: the last one asked for 7 bits with parity,
    // and the line still has 8 without.
    const termios settings = pty_.SlaveSettings();
    EXPECT_EQ(settings.c_cflag & CSIZE, static_cast<tcflag_t>(CS8));
    EXPECT_EQ(settings.c_cflag & PARENB, 0u);
}

TEST_F(TerminalPortTest, ImmediateByteIsOnTheLineWhenTheCallReturns) {
    ASSERT_EQ(port_->TransmitImmediate(0x1B), 0u);
    // Starts with every bit set, so the pending flag reads as clear only if the query really wrote
    // the status.
    uint8_t status = 0xFF;
    ASSERT_EQ(port_->QueryComStatus(&status), 0u);
    EXPECT_EQ(status & kSerialStatusImmediatePending, 0);
    SerialQueue queue{};
    ASSERT_EQ(port_->QueryTransmitQueue(&queue), 0u);
    EXPECT_EQ(queue.count, 0);
    EXPECT_EQ(pty_.CameraReceives(), "\x1B");
}

// Only the return codes are checked, because termios settings hold neither a break condition nor
// the state of the modem lines.
TEST_F(TerminalPortTest, BreakAndModemLineRequestsSucceed) {
    EXPECT_EQ(port_->SetBreak(true), 0u);
    EXPECT_EQ(port_->SetBreak(false), 0u);
    // The Wemb link's masks: DTR on, every other line (RTS) off.
    EXPECT_EQ(port_->SetModemLines(0x01, 0xFD), 0u);
    EXPECT_EQ(port_->SetModemLines(kSerialModemDtr, kSerialModemRts), 0u);
}

TEST_F(TerminalPortTest, ControlBlockKeepsWhatWasSet) {
    SerialDcb dcb{};
    ASSERT_EQ(port_->QueryDcb(&dcb), 0u);
    EXPECT_EQ(dcb.xonChar, 0x11);
    EXPECT_EQ(dcb.xoffChar, 0x13);
    dcb.writeTimeout = 1000;
    dcb.readTimeout = 750;
    dcb.timeoutFlags = 0x0E;
    ASSERT_EQ(port_->SetDcb(dcb), 0u);
    SerialDcb back{};
    ASSERT_EQ(port_->QueryDcb(&back), 0u);
    // Compares the whole block, so the fields left as QueryDcb gave them have to come back
    // unchanged along with the three set here.
    EXPECT_EQ(std::memcmp(&dcb, &back, sizeof dcb), 0);
}

TEST_F(TerminalPortTest, WritesReachTheLine) {
    ULONG written = 0;
    ASSERT_EQ(port_->Write("ENQ\x05", 4, &written), 0u);
    EXPECT_EQ(written, 4u);
    EXPECT_EQ(pty_.CameraReceives(), "ENQ\x05");
}

// A pseudo-terminal hands queued bytes over in small chunks; a read of a
// whole 1026-byte block must still get all of it at once.
TEST_F(TerminalPortTest, ReadGetsEveryQueuedByteOfALongBlock) {
    std::string block(1026, '\0');
    // As 7 is odd, any 256 neighbouring bytes are all different, and lost or swapped chunks show
    // up. The pattern also contains 0x11, 0x13 and line ends, which a terminal not in raw mode
    // would swallow or translate. Byte 37 is 259, cut to 3.
    for (size_t i = 0; i < block.size(); ++i) block[i] = static_cast<char>(i * 7);
    pty_.CameraSends(block);
    ULONG queued = 0;
    ASSERT_EQ(port_->WaitForInput(1026, 2000, &queued), 0u);
    ASSERT_GE(queued, 1026u);
    std::string got(1026, '\0');
    ULONG actual = 0;
    ASSERT_EQ(port_->ReadAvailable(got.data(), 1026, &actual), 0u);
    EXPECT_EQ(actual, 1026u);
    EXPECT_EQ(got, block);
}

TEST_F(TerminalPortTest, WriteThatTheLineCannotTakeReportsTheCountTaken) {
    SerialDcb dcb{};
    ASSERT_EQ(port_->QueryDcb(&dcb), 0u);
    dcb.writeTimeout = 5;  // 50 ms
    ASSERT_EQ(port_->SetDcb(dcb), 0u);
    // The camera reads nothing, so the terminal's buffers fill up.
    const std::string block(1 << 20, 'w');
    ULONG written = 0;
    // A time-out is no error here: the call returns 0 and the shortfall shows only in `written`,
    // so a caller has to compare the counts.
    ASSERT_EQ(port_->Write(block.data(), static_cast<ULONG>(block.size()), &written), 0u);
    EXPECT_GT(written, 0u);
    EXPECT_LT(written, block.size());
}

TEST_F(TerminalPortTest, HungUpLineIsAnErrorNotASpin) {
    // Closing the master is what hangs up the line; port_ still holds its own descriptor on the
    // slave side.
    close(pty_.master);
    close(pty_.slave);
    pty_.master = -1;
    ULONG queued = 0;
    // A hung-up terminal counts as ready at once, so a wait that looked only at readiness would
    // loop without ever getting a byte.
    EXPECT_NE(port_->WaitForInput(1, 2000, &queued), 0u);
    EXPECT_EQ(port_->LastErrno(), EIO);
}

class SerialOpenTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // An array, not a pointer to a literal, because mkdtemp writes the final name over the X
        // characters.
        char dir[] = "/tmp/velmora-serial-XXXXXX";
        ASSERT_NE(mkdtemp(dir), nullptr);
        dir_ = dir;
    }
    void TearDown() override {
        std::error_code error;
        std::filesystem::remove_all(dir_, error);
    }
    std::string dir_;
};

TEST_F(SerialOpenTest, WhatIsNoTerminalIsRefusedAndLeftAlone) {
    const std::string missing = dir_ + "/ttyMissing";
    const std::string file = dir_ + "/plain";
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the opens below.
    std::ofstream(file) << "keep";
    // In turn nothing at all, a directory, a regular file, and a character device that is no
    // terminal.
    for (const std::string& path : {missing, dir_, file, std::string("/dev/null")}) {
        APIRET rc = 0;
        EXPECT_EQ(SerialOpen(path, &rc), nullptr) << path;
        EXPECT_NE(rc, 0u) << path;
    }
    struct stat info {};
    EXPECT_NE(stat(missing.c_str(), &info), 0) << "open created the missing device";
    std::ifstream in(file);
    std::string content((std::istreambuf_iterator<char>(in)), {});
    EXPECT_EQ(content, "keep");
}

TEST_F(SerialOpenTest, MissingVirtualLineIsRefused) {
    APIRET rc = 0;
    EXPECT_EQ(SerialOpen("sim:" + dir_ + "/nobody", &rc), nullptr);
    EXPECT_NE(rc, 0u);
    EXPECT_EQ(SerialOpen("sim:", &rc), nullptr);
}

TEST(SerialPortName, ComPortsMapThroughTheEnvironmentElseToTtyS) {
    unsetenv("VELMORA_COM2");
    EXPECT_EQ(SerialResolvePortName("COM1"), "/dev/ttyS0");
    EXPECT_EQ(SerialResolvePortName("COM4"), "/dev/ttyS3");
    setenv("VELMORA_COM2", "sim:/run/camsim", 1);
    EXPECT_EQ(SerialResolvePortName("COM2"), "sim:/run/camsim");
    unsetenv("VELMORA_COM2");
    // The environment is looked up at each call, so removing the variable brings back the default,
    // one below the COM number.
    EXPECT_EQ(SerialResolvePortName("COM2"), "/dev/ttyS1");
    // Only COM1 to COM4 in capitals are mapped; anything else comes back unchanged. COM10 must not
    // be taken for COM1 with a digit left over.
    for (const char* other : {"COM5", "COM0", "COM10", "/dev/ttyUSB0", "com1"}) {
        EXPECT_EQ(SerialResolvePortName(other), other);
    }
}

TEST(SerialPortName, ComNameOpensTheMappedDevice) {
    PtyPair pty;
    setenv("VELMORA_COM3", pty.slavePath.c_str(), 1);
    APIRET rc = 0;
    auto port = SerialOpen("COM3", &rc);
    // Cleared before the assertion, which would leave the test early and keep the variable set.
    unsetenv("VELMORA_COM3");
    ASSERT_NE(port, nullptr) << rc;
    EXPECT_EQ(port->TransmitImmediate('!'), 0u);
    EXPECT_EQ(pty.CameraReceives(), "!");
}

}  // namespace
}  // namespace velmora
