// The wire trace on a real pseudo-terminal.
#include "velmora/serial_trace.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

#include "pty_pair.h"
#include "velmora/serial_port.h"

namespace velmora {
namespace {

// Drives a port with tracing switched on through an environment variable and compares the trace
// file, line by line, with the expected events. A test sets or clears kSerialTraceVariable first
// and calls Open after that. TraceLines reads the file back once the port is destroyed, so that
// its closing is on record too. The other end of the line is played by pty_, which sends and
// receives as the camera.
class SerialTraceTest : public ::testing::Test {
  protected:
    void SetUp() override {
        ASSERT_FALSE(pty_.slavePath.empty());
        // The process id keeps test programs running side by side apart. Tests within one process
        // share the name, so TearDown has to remove the folder.
        folder_ =
            std::filesystem::temp_directory_path() / ("velmora-trace-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder_);
        tracePath_ = (folder_ / "wire.trace").string();
    }
    void TearDown() override {
        // The environment outlives the fixture; a variable left set would still be there for the
        // next test.
        unsetenv(kSerialTraceVariable);
        std::filesystem::remove_all(folder_);
    }
    std::unique_ptr<SerialPort> Open() {
        APIRET rc = 0;
        std::unique_ptr<SerialPort> port = SerialOpen(pty_.slavePath, &rc);
        // ASSERT_ cannot be used in a function that returns a value, so this only records the
        // failure and callers check for null.
        EXPECT_NE(port, nullptr) << "open failed: " << rc;
        return port;
    }
    std::vector<std::string> TraceLines() const {
        std::ifstream in(tracePath_);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) lines.push_back(line);
        return lines;
    }

    PtyPair pty_;
    std::filesystem::path folder_;
    std::string tracePath_;
};

TEST_F(SerialTraceTest, EveryEventIsOneStampedLineInOrder) {
    setenv(kSerialTraceVariable, tracePath_.c_str(), 1);
    {
        std::unique_ptr<SerialPort> port = Open();
        ASSERT_NE(port, nullptr);
        SerialDcb dcb{};
        ASSERT_EQ(port->QueryDcb(&dcb), 0u);
        // Counted in hundredths of a second: 5 is traced as 50 ms. The write time-out, handshake
        // and flow in that trace line are what QueryDcb returned.
        dcb.readTimeout = 5;
        dcb.timeoutFlags = 0x0E;
        ASSERT_EQ(port->SetDcb(dcb), 0u);
        ASSERT_EQ(port->SetBitRate(19200), 0u);
        EXPECT_NE(port->SetBitRate(12345), 0u);
        ASSERT_EQ(port->SetLineControl(8, 0, 0), 0u);
        ULONG actual = 0;
        ASSERT_EQ(port->Write("AB\n", 3, &actual), 0u);
        ASSERT_EQ(port->TransmitImmediate(0xD1), 0u);
        pty_.CameraSends("\x06\x7f");
        ULONG queued = 0;
        ASSERT_EQ(port->WaitForInput(2, 1000, &queued), 0u);
        char reply[8];
        ASSERT_EQ(port->ReadAvailable(reply, sizeof reply, &actual), 0u);
        ASSERT_EQ(actual, 2u);
        // The two bytes sent have been read already, so nothing is queued. Running out of time
        // still returns 0 and is traced as a time-out.
        ASSERT_EQ(port->WaitForInput(5, 50, &queued), 0u);
        ASSERT_EQ(port->SetBreak(true), 0u);
        ASSERT_EQ(port->SetBreak(false), 0u);
        ASSERT_EQ(port->FlushInput(), 0u);
    }
    const std::vector<std::string> lines = TraceLines();
    const std::string port = pty_.slavePath;
    // The refused rate has its line as well, while QueryDcb and the wait that succeeds leave none.
    // Bytes such as 0a, 06 and 7f show as dots in the text column.
    const std::vector<std::string> events = {
        "open " + port,
        ("control block: write time-out 60000 ms, read time-out 50 ms, flags 0x0e, handshake "
         "0x01, flow 0x40"),
        "rate 19200",
        "rate 12345 failed (87)",
        "line 8N1",
        "-> 3 | 41 42 0a | AB.",
        "=> 1 | d1 | .",
        "<- 2 | 06 7f | ..",
        "time-out: 5 byte(s) wanted, 0 queued after 50 ms",
        "break on",
        "break off",
        "flush input",
        "close",
    };
    ASSERT_EQ(lines.size(), events.size()) << testing::PrintToString(lines);
    // "SECONDS.MICROSECONDS PORT EVENT"
    double previous = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::istringstream line(lines[i]);
        std::string stamp, name, event;
        line >> stamp >> name;
        std::getline(line >> std::ws, event);
        const size_t point = stamp.find('.');
        ASSERT_NE(point, std::string::npos) << lines[i];
        // For a stamp of 12.000345 this is 9 - 2 - 1 = 6 digits.
        EXPECT_EQ(stamp.size() - point - 1, 6u) << lines[i];
        EXPECT_EQ(name, port);
        EXPECT_EQ(event, events[i]);
        const double seconds = std::stod(stamp);
        // Equal stamps pass, since two events may fall within one microsecond.
        EXPECT_GE(seconds, previous) << lines[i];
        previous = seconds;
    }
}

TEST_F(SerialTraceTest, WithoutTheVariableNothingIsWritten) {
    unsetenv(kSerialTraceVariable);
    std::unique_ptr<SerialPort> port = Open();
    ASSERT_NE(port, nullptr);
    ULONG actual = 0;
    ASSERT_EQ(port->Write("x", 1, &actual), 0u);
    EXPECT_FALSE(std::filesystem::exists(tracePath_));
}

TEST_F(SerialTraceTest, AnUnwritableTraceLeavesThePortWorking) {
    // The folder "missing" is not created, so no file can be opened in it.
    const std::string unwritable = (folder_ / "missing" / "wire.trace").string();
    setenv(kSerialTraceVariable, unwritable.c_str(), 1);
    std::unique_ptr<SerialPort> port = Open();
    ASSERT_NE(port, nullptr);
    ULONG actual = 0;
    ASSERT_EQ(port->Write("x", 1, &actual), 0u);
    EXPECT_EQ(pty_.CameraReceives(), "x");
    EXPECT_FALSE(std::filesystem::exists(unwritable));
}

}  // namespace
}  // namespace velmora
