// Camera operations and the GetImage paths against the fake camera.
#include "velmora/wemb_camera.h"

#include <gtest/gtest.h>

#include "fake_wemb_camera.h"
#include "velmora/wemb_decoder.h"
#include "velmora/wemb_encoder.h"
#include "velmora/wemb_get_image.h"
#include "velmora/wemb_link.h"

namespace velmora::testing {
namespace {

// A gradient of 320 x 240 RGB pixels: red climbs from 0 to 255 across the columns, green equals
// the row and blue stays at 90. Column 160, for example, gets red 160 * 255 / 319 = 127.
std::vector<uint8_t> Scene() {
    std::vector<uint8_t> rgb(320 * 240 * 3);
    for (int r = 0; r < 240; ++r)
        for (int c = 0; c < 320; ++c) {
            uint8_t* p = &rgb[(r * 320 + c) * 3];
            p[0] = static_cast<uint8_t>(c * 255 / 319), p[1] = static_cast<uint8_t>(r), p[2] = 90;
        }
    return rgb;
}

// The port stands before the camera because members are built in declaration order and the camera
// takes a reference to it.
struct CameraTest : ::testing::Test {
    ScriptedPort port;
    FakeWembCamera camera{port};
    std::vector<uint8_t> scene = Scene();

    void SetUp() override {
        std::string error;
        camera.pictureData = WembEncodePicture({320, 240, 320 * 3, scene.data()}, 85, &error);
        // An empty result is the encoder's sign of failure. The assertion stops the test there,
        // before a fetch could run on no data.
        ASSERT_FALSE(camera.pictureData.empty()) << error;
        camera.thumbnailData = WembEncodeThumbnail({320, 240, 320 * 3, scene.data()});
    }
};

TEST_F(CameraTest, OpenSetsThePortUpAndChangesSpeed) {
    ASSERT_EQ(WembOpenCamera(port), WembResult::kOk);
    EXPECT_EQ(port.bitRates, (std::vector<uint32_t>{9600, 38400}));
    EXPECT_EQ(port.dataBits, 8);
    // ScriptedPort starts parity and stopBits at 9 and both time-outs at 100, so the values below
    // can only come from the open itself.
    EXPECT_EQ(port.parity, 0);
    EXPECT_EQ(port.stopBits, 0);
    EXPECT_EQ(port.modemOn, kSerialModemDtr);
    EXPECT_EQ(port.modemOff, kSerialModemRts);
    EXPECT_EQ(port.dcb().readTimeout, 750);
    EXPECT_EQ(port.dcb().writeTimeout, 750);
    EXPECT_EQ(port.dcb().handshakeFlags, 0x01);
    // The port starts with 0xC7 here and only the bits under 0x3C survive, which leaves 0x04.
    EXPECT_EQ(port.dcb().flowReplaceFlags, 0xC7 & 0x3C);
    EXPECT_EQ(port.dcb().timeoutFlags, 0x02) << "bytes the camera does not name stay";
    EXPECT_EQ(port.dcb().xoffChar, 0x13);
    EXPECT_EQ(camera.accepted, std::vector<std::string>{"CB"});
    // Byte 0 is the ENQ that WembTransaction writes ahead of each command, so the command itself
    // fills bytes 1 to 3.
    const std::vector<uint8_t> cb(port.written.begin() + 1, port.written.begin() + 4);
    EXPECT_EQ(cb, (std::vector<uint8_t>{'C', 'B', 11}));
    EXPECT_EQ(port.LineClock().SleptMs(), 1000u);
}

TEST_F(CameraTest, SpeedChangeIsTriedFiveTimes) {
    // Each refusal uses up one count: after four the fifth try gets through, while five use up all
    // the tries.
    camera.refuseEnq = 4;
    EXPECT_EQ(WembOpenCamera(port), WembResult::kOk);
    camera.refuseEnq = 5;
    EXPECT_EQ(WembOpenCamera(port), WembResult::kRefused);
    // The count runs on over both opens, five ENQs each, so the failed open gave up right after
    // its fifth.
    EXPECT_EQ(camera.enqCount, 5 + 5);
}

TEST(WembConnect, MakesTwoAttemptsWithFreshPorts) {
    std::vector<std::unique_ptr<FakeWembCamera>> cameras;
    WembResult result;
    auto connected = WembConnect(
        [&]() -> std::unique_ptr<SerialPort> {
            auto fresh = std::make_unique<ScriptedPort>();
            cameras.push_back(std::make_unique<FakeWembCamera>(*fresh));
            // The new camera is already in the list, so the size is 1 during the first call. Its
            // five refusals outlast the five tries at the speed change, and the second camera
            // refuses nothing.
            cameras.back()->refuseEnq = cameras.size() == 1 ? 5 : 0;  // the first attempt fails
            return fresh;
        },
        &result);
    EXPECT_EQ(result, WembResult::kOk);
    EXPECT_NE(connected, nullptr);
    ASSERT_EQ(cameras.size(), 2u);
    EXPECT_EQ(cameras[1]->accepted, std::vector<std::string>{"CB"});
}

TEST(WembConnect, FailsWhenNoPortOpens) {
    int opened = 0;
    WembResult result;
    EXPECT_EQ(WembConnect(
                  [&]() -> std::unique_ptr<SerialPort> {
                      ++opened;
                      return nullptr;
                  },
                  &result),
              nullptr);
    EXPECT_EQ(result, WembResult::kPortError);
    // A null port counts as a failed attempt, and the factory is still asked a second time.
    EXPECT_EQ(opened, 2);
}

TEST(WembPortName, FormatsTheNumber) {
    EXPECT_EQ(WembPortName(3), "COM3");
}

TEST_F(CameraTest, PictureCountIsOneByteAfterMp) {
    // A count above 127 shows that the answer is taken as an unsigned byte and cannot be confused
    // with the -1 for failure.
    camera.pictureCount = 200;
    EXPECT_EQ(WembReadPictureCount(port), 200);
    camera.silentEnq = 1;
    EXPECT_EQ(WembReadPictureCount(port), -1);
}

TEST_F(CameraTest, FetchesAndDecodesAPicture) {
    std::vector<uint8_t> picture(kWembPictureBytes), expected(kWembPictureBytes);
    // The reference is decoded straight from the camera's data, so a difference below points to
    // the fetch and not to losses in the coding.
    ASSERT_EQ(WembDecodePicture(camera.pictureData, expected), WembResult::kOk);
    std::vector<int> seen;
    ASSERT_EQ(WembFetchPicture(port, 7, picture,
                               [&](int percent) {
                                   seen.push_back(percent);
                                   return true;
                               }),
              WembResult::kOk);
    EXPECT_EQ(picture, expected);
    EXPECT_EQ(camera.accepted, (std::vector<std::string>{"DA", "PP", "MG"}));
    // Two whole transactions, 5 and 6 bytes long: ENQ, the command with its parameters, then the
    // ACK that confirms the echoed checksum. The picture number 7 travels as the last byte of DA.
    const std::vector<uint8_t> da = {kWembEnq, 'D', 'A', 7, kWembAck, kWembEnq,
                                     'P',      'P', 2,   0, kWembAck};
    EXPECT_EQ(std::vector<uint8_t>(port.written.begin(), port.written.begin() + 11), da);
    // The caller's last percentage is 99, although WembReceive's own scale ends at 100.
    EXPECT_EQ(seen.back(), 99);
    EXPECT_FALSE(camera.transferOpen);
}

TEST_F(CameraTest, FetchesAThumbnail) {
    std::vector<uint8_t> thumbnail(kWembThumbnailBytes), expected(kWembThumbnailBytes);
    ASSERT_EQ(WembDecodeThumbnail(camera.thumbnailData, expected), WembResult::kOk);
    ASSERT_EQ(WembFetchThumbnail(port, 2, thumbnail), WembResult::kOk);
    EXPECT_EQ(thumbnail, expected);
    EXPECT_EQ(camera.accepted, (std::vector<std::string>{"DH", "PP", "MK"}));
}

TEST_F(CameraTest, ShortThumbnailFails) {
    // WembReceive accepts a transfer that ends early, so the missing bytes show up as corrupt data
    // and not as a link error.
    camera.thumbnailData.resize(2000);
    std::vector<uint8_t> thumbnail(kWembThumbnailBytes);
    EXPECT_EQ(WembFetchThumbnail(port, 2, thumbnail), WembResult::kCorruptData);
}

TEST_F(CameraTest, GetImageAnswersTheModuleCodes) {
    std::vector<uint8_t> buffer(kWembPictureBytes);
    EXPECT_EQ(WembGetImage(&port, 1, 1, buffer.data(), kWembPictureBytes, {}), 0);
    EXPECT_EQ(WembGetImage(&port, 1, 2, buffer.data(), kWembThumbnailBytes, {}), 0);
    // The size has to match the kind: a thumbnail's size is refused for a picture, even though the
    // buffer behind it is large enough.
    EXPECT_EQ(WembGetImage(&port, 1, 1, buffer.data(), kWembThumbnailBytes, {}),
              kWembPictureFailed);
    EXPECT_EQ(WembGetImage(&port, 256, 2, buffer.data(), kWembThumbnailBytes, {}),
              kWembThumbnailFailed);
    EXPECT_EQ(WembGetImage(nullptr, 1, 2, buffer.data(), kWembThumbnailBytes, {}),
              kWembThumbnailFailed);
    camera.pictureData[0] = 1;  // format 257
    EXPECT_EQ(WembGetImage(&port, 1, 1, buffer.data(), kWembPictureBytes, {}), kWembPictureFailed);
    camera.silentEnq = 1;
    EXPECT_EQ(WembGetImage(&port, 1, 3, buffer.data(), kWembThumbnailBytes, {}),
              kWembThumbnailFailed);
}

TEST_F(CameraTest, CancelledPictureFailsAndLeavesTheCameraInStep) {
    std::vector<uint8_t> buffer(kWembPictureBytes);
    int calls = 0;
    // The callback agrees twice and declines on its third call. WembReceive still takes and
    // acknowledges the blocks up to the empty one, which closes the transfer on the camera's side
    // and lets the thumbnail fetch below succeed.
    EXPECT_EQ(WembGetImage(&port, 1, 1, buffer.data(), kWembPictureBytes,
                           [&](int) { return ++calls < 3; }),
              kWembPictureFailed);
    EXPECT_EQ(calls, 3) << "no progress after the cancel";
    EXPECT_FALSE(camera.transferOpen);
    EXPECT_EQ(WembGetImage(&port, 1, 2, buffer.data(), kWembThumbnailBytes, {}), 0);
}

TEST_F(CameraTest, CloseSendsQxUpToFourTimesAndDropsTo9600) {
    // Three refusals leave just the fourth and last try to deliver QX.
    camera.refuseEnq = 3;
    WembCloseCamera(port);
    EXPECT_EQ(camera.accepted, std::vector<std::string>{"QX"});
    EXPECT_EQ(port.bitRates.back(), 9600u);
    // Ten refusals outlast the four tries, and the port must end at 9600 even though QX never got
    // through.
    camera.refuseEnq = 10;
    // The first close has already counted four ENQs, so the counter restarts to measure the second
    // one alone.
    camera.enqCount = 0;
    WembCloseCamera(port);
    EXPECT_EQ(camera.enqCount, 4);
    EXPECT_EQ(port.bitRates.back(), 9600u);
}

}  // namespace
}  // namespace velmora::testing
