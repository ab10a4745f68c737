// The protocol on a real pseudo-terminal through the host's serial port
// service, with the fake camera serving the master side on a thread.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "fake_wemb_camera.h"
#include "velmora/wemb_camera.h"
#include "velmora/wemb_decoder.h"
#include "velmora/wemb_encoder.h"

namespace velmora::testing {
namespace {

// Plays the camera end of a pseudo-terminal, so that the tests can run the host's calls against a
// real device path. A background thread moves the bytes: what it reads from the master goes to the
// camera model through the scripted port, and what the model answers is written back. Nothing
// locks the model, so a test sets it up before starting the thread. The second test needs no
// camera, only a path that cannot be opened.
class PtyCamera {
  public:
    PtyCamera() {
        master_ = posix_openpt(O_RDWR | O_NOCTTY);
        // A failure leaves device_ empty, which the test checks first.
        if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0) return;
        device_ = ptsname(master_);
    }
    // After the camera model is set up: from here on it belongs to the thread.
    void Start() {
        thread_ = std::thread([this] { Serve(); });
    }
    ~PtyCamera() {
        stop_ = true;
        if (thread_.joinable()) thread_.join();
        if (master_ >= 0) close(master_);
    }
    const std::string& Device() const { return device_; }
    FakeWembCamera& Camera() { return camera_; }

  private:
    // Bytes from the host go to the camera model; its answers go back.
    void Serve() {
        while (!stop_) {
            pollfd fd{master_, POLLIN, 0};
            // The 20 ms timeout bounds how long a change of stop_ goes unseen, and so how long the
            // destructor waits in join().
            if (poll(&fd, 1, 20) <= 0) continue;
            uint8_t buffer[1024];
            const ssize_t got = read(master_, buffer, sizeof buffer);
            if (got <= 0) continue;
            side_.peer({buffer, static_cast<size_t>(got)});
            ULONG answer = 0;
            // An answer may be longer than the buffer, so it is fetched in pieces until a read
            // yields nothing.
            while (side_.ReadAvailable(buffer, sizeof buffer, &answer) == 0 && answer > 0)
                if (write(master_, buffer, answer) != static_cast<ssize_t>(answer)) return;
        }
    }

    int master_ = -1;
    std::string device_;
    ScriptedPort side_;
    // Initialised from side_, which must stay declared before it.
    FakeWembCamera camera_{side_};
    std::atomic<bool> stop_ = false;
    std::thread thread_;
};

TEST(WembOnPseudoTerminal, OpensFetchesAndCloses) {
    PtyCamera pty;
    ASSERT_FALSE(pty.Device().empty());
    std::vector<uint8_t> rgb(320 * 240 * 3);
    // A row is 960 bytes, so i / 960 is the row. The last row and column give 239 + 239 = 478,
    // which the cast wraps to 222.
    for (size_t i = 0; i < rgb.size(); ++i) rgb[i] = static_cast<uint8_t>(i / 960 + (i % 960) / 4);
    std::string error;
    pty.Camera().pictureData = WembEncodePicture({320, 240, 960, rgb.data()}, 80, &error);
    ASSERT_FALSE(pty.Camera().pictureData.empty()) << error;
    pty.Camera().corruptBlock[2] = 1;
    pty.Start();

    WembResult result;
    auto port = WembConnect(pty.Device(), &result);
    ASSERT_NE(port, nullptr) << WembResultText(result);
    EXPECT_EQ(WembReadPictureCount(*port), 3);
    std::vector<uint8_t> picture(kWembPictureBytes), expected(kWembPictureBytes);
    ASSERT_EQ(WembFetchPicture(*port, 1, picture, {}), WembResult::kOk);
    // The reference is decoded from the encoded data, not taken from rgb, so loss in encoding
    // cannot fail the comparison.
    ASSERT_EQ(WembDecodePicture(pty.Camera().pictureData, expected), WembResult::kOk);
    EXPECT_EQ(picture, expected);
    WembCloseCamera(*port);
}

TEST(WembOnPseudoTerminal, NoSuchPortFails) {
    WembResult result;
    EXPECT_EQ(WembConnect(std::string("/dev/pts/velmora-none"), &result), nullptr);
    EXPECT_EQ(result, WembResult::kPortError);
}

}  // namespace
}  // namespace velmora::testing
