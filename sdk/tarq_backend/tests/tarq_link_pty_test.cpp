// The link over a real pseudo-terminal with the host's serial services and
// the system clock: exact-count reads, deadlines, a command exchange.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <thread>
#include <vector>

#include "tarq_commands.h"
#include "tarq_link.h"

namespace velmora::tarq {
namespace {

class TarqLinkPtyTest : public ::testing::Test {
  protected:
    void SetUp() override {
        master = posix_openpt(O_RDWR | O_NOCTTY);
        ASSERT_GE(master, 0);
        ASSERT_EQ(grantpt(master), 0);
        ASSERT_EQ(unlockpt(master), 0);
        // The variable's number matches the port number passed to TarqLinkOpen, and it has to be
        // set before that call so that the link ends up on the terminal's slave side.
        setenv("VELMORA_COM4", ptsname(master), 1);
        SetPortOpener(SerialOpen);
        ASSERT_EQ(TarqLinkOpen(link, 4), kTarqOk);
    }
    void TearDown() override {
        TarqLinkClose(link);
        SetPortOpener(nullptr);
        unsetenv("VELMORA_COM4");
        close(master);
    }
    // A failed assertion here ends only this helper, not the test that called it.
    void CameraSends(const std::vector<uint8_t>& bytes) {
        ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Waits up to 2 seconds for each piece and returns short on a timeout or error, so the
    // caller's comparison fails instead of hanging. Each read is capped at what is still wanted:
    // with 5 of 8 bytes in hand it asks for 3.
    std::vector<uint8_t> CameraReceives(size_t count) {
        std::vector<uint8_t> bytes;
        while (bytes.size() < count) {
            pollfd ready{master, POLLIN, 0};
            if (poll(&ready, 1, 2000) <= 0) break;
            uint8_t chunk[64];
            const ssize_t got = read(master, chunk, std::min(sizeof chunk, count - bytes.size()));
            if (got <= 0) break;
            bytes.insert(bytes.end(), chunk, chunk + got);
        }
        return bytes;
    }

    int master = -1;
    TarqLink link;
};

TEST_F(TarqLinkPtyTest, ShortReplyTimesOutAfterTheDeadlineAndStaysQueued) {
    CameraSends(std::vector<uint8_t>(11, 0x33));
    // Gives the 11 bytes time to cross the terminal, so the read below starts with all but one of
    // its 12 bytes waiting.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    link.receiveCount = 12;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(TarqLinkRead(link, 300), kTarqTimeout);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(300));
    EXPECT_LT(waited, std::chrono::milliseconds(1000));
    // The timed-out read must not consume anything: all 11 bytes are still queued, and the one
    // byte sent next completes the 12 and lands at index 11.
    SerialQueue queue{};
    ASSERT_EQ(link.port->QueryReceiveQueue(&queue), 0u);
    EXPECT_EQ(queue.count, 11);
    CameraSends({0x44});
    EXPECT_EQ(TarqLinkRead(link, 300), kTarqOk);
    EXPECT_EQ(link.receive[11], 0x44);
}

TEST_F(TarqLinkPtyTest, CommandIsAcknowledgedAndCompleted) {
    // TarqCommand blocks until it is answered, so the camera's side needs its own thread. It
    // answers with the acknowledgement and the completion byte in one write, and is joined before
    // the fixture it uses goes away.
    std::thread camera([this] {
        const std::vector<uint8_t> packet = CameraReceives(8);
        EXPECT_EQ(packet, (std::vector<uint8_t>{0x8A, 0, 0, 0, 0, 0, 0, 0x1A}));
        CameraSends({0xD1, 0x00});
    });
    EXPECT_EQ(TarqCommand(link, kOpResetCamera), kTarqOk);
    camera.join();
}

TEST(TarqLinkOpenTest, MissingDeviceIsADeviceErrorWithNoBuffersLeft) {
    setenv("VELMORA_COM3", "/dev/velmora-no-such-port", 1);
    SetPortOpener(SerialOpen);
    TarqLink link;
    EXPECT_EQ(TarqLinkOpen(link, 3), kTarqDevice);
    // A failed open has to leave the link empty, with neither a port nor either buffer held.
    EXPECT_FALSE(link.port);
    EXPECT_FALSE(link.transmit);
    EXPECT_FALSE(link.receive);
    EXPECT_NE(access("/dev/velmora-no-such-port", F_OK), 0);  // nothing was created
    SetPortOpener(nullptr);
    unsetenv("VELMORA_COM3");
}

}  // namespace
}  // namespace velmora::tarq
