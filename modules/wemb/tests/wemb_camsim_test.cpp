// End to end: the protocol and decoder against velmora-camsim's Wemb camera,
// over a pseudo-terminal and over the virtual line (with a bad block).
#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>

#include "camsim/camsim_launcher.h"
#include "velmora/wemb_camera.h"
#include "velmora/wemb_format.h"

namespace velmora {
namespace {

// The thumbnail is the picture scaled down: compare it with a box average
// of the decoded picture (both bottom-up BGR).
double ThumbnailDistance(const std::vector<uint8_t>& picture,
                         const std::vector<uint8_t>& thumbnail) {
    // Returns the mean absolute difference per colour sample, in steps of the 0 to 255 range.
    double total = 0;
    for (int r = 0; r < kWembThumbnailHeight; ++r)
        for (int c = 0; c < kWembThumbnailWidth; ++c)
            for (int i = 0; i < 3; ++i) {
                // Multiplying before dividing keeps the box edges exact to a pixel, and a box ends
                // where the next begins, so no row is skipped or counted twice. The picture must
                // be at least as large as the thumbnail, or a box could be empty and the mean
                // would divide by zero.
                const int top = r * kWembPictureHeight / kWembThumbnailHeight;
                const int bottom = (r + 1) * kWembPictureHeight / kWembThumbnailHeight;
                const int left = c * kWembPictureWidth / kWembThumbnailWidth;
                const int right = (c + 1) * kWembPictureWidth / kWembThumbnailWidth;
                double sum = 0;
                for (int y = top; y < bottom; ++y)
                    for (int x = left; x < right; ++x)
                        sum += picture[(y * kWembPictureWidth + x) * 3 + i];
                const double mean = sum / ((bottom - top) * (right - left));
                total += std::abs(mean - thumbnail[(r * kWembThumbnailWidth + c) * 3 + i]);
            }
    return total / (kWembThumbnailWidth * kWembThumbnailHeight * 3);
}

// Standard deviation of all samples, as the root of the mean square less the squared mean. A flat
// picture gives 0; one that is half 0 and half 255 gives 127.5. The picture must not be empty.
double Spread(const std::vector<uint8_t>& picture) {
    double sum = 0, squares = 0;
    for (const double v : picture) sum += v, squares += v * v;
    const double mean = sum / picture.size();
    return std::sqrt(squares / picture.size() - mean * mean);
}

// One way of reaching the simulator. The name becomes part of the test's name, so it must be
// unique and hold only characters that GoogleTest accepts there; the last field is text that the
// simulator's log must contain at the end.
struct Transport {
    const char* name;
    bool pty;
    std::vector<std::string> arguments;
    const char* expectedInLog;
};

class WembAgainstSimulator : public ::testing::TestWithParam<Transport> {};

// Runs one whole session on a single connection, so each step also checks that the one before left
// the camera ready for a command.
TEST_P(WembAgainstSimulator, FetchesPicturesAndThumbnails) {
    const std::string executable = camsim::CamsimExecutableBesideSelf();
    if (access(executable.c_str(), X_OK) != 0) GTEST_SKIP() << "velmora-camsim is not built";
    camsim::LaunchOptions options;
    options.camera = "wemb";
    options.pty = GetParam().pty;
    options.arguments = GetParam().arguments;
    std::string error;
    auto simulator = camsim::CamsimProcess::Launch(options, &error);
    ASSERT_TRUE(simulator.has_value()) << error;

    WembResult result;
    std::unique_ptr<SerialPort> port = WembConnect(simulator->Device(), &result);
    ASSERT_NE(port, nullptr) << WembResultText(result);
    EXPECT_EQ(WembReadPictureCount(*port), 3);

    std::vector<uint8_t> picture(kWembPictureBytes), thumbnail(kWembThumbnailBytes);
    // Starts at a value that is no percentage, so a callback that was never called cannot pass.
    int lastPercent = -1;
    ASSERT_EQ(WembFetchPicture(*port, 2, picture,
                               [&](int percent) {
                                   lastPercent = percent;
                                   return true;
                               }),
              WembResult::kOk);
    EXPECT_EQ(lastPercent, 99);
    ASSERT_EQ(WembFetchThumbnail(*port, 2, thumbnail), WembResult::kOk);
    // Two blank images would agree perfectly in the comparison below, so the picture has to show
    // some contrast first.
    EXPECT_GT(Spread(picture), 10.0) << "a real scene, not a flat picture";
    EXPECT_LT(ThumbnailDistance(picture, thumbnail), 10.0);

    // A cancelled picture leaves the camera in step for the next one.
    EXPECT_EQ(WembFetchPicture(*port, 1, picture, [](int) { return false; }),
              WembResult::kCancelled);
    // Picture 3 is the last one the simulator holds, as both transports start it with a count of
    // 3.
    EXPECT_EQ(WembFetchThumbnail(*port, 3, thumbnail), WembResult::kOk);

    WembCloseCamera(*port);
    port.reset();
    // The simulator logs an exchange once it is over: give it a moment.
    std::string log = simulator->ReadLog();
    // Waits at most 100 times 20 ms, about two seconds, and stops as soon as the closing command
    // appears. The other expected text belongs to earlier exchanges, so it needs no wait of its
    // own.
    for (int wait = 0; wait < 100 && log.find("QX") == std::string::npos; ++wait) {
        usleep(20000);
        log = simulator->ReadLog();
    }
    EXPECT_NE(log.find("QX"), std::string::npos) << log;
    EXPECT_NE(log.find(GetParam().expectedInLog), std::string::npos) << log;
}

// The second transport has to pass the same fetches although a block arrives damaged; its log text
// proves that the fault really occurred and was not just configured.
INSTANTIATE_TEST_SUITE_P(
    Wemb, WembAgainstSimulator,
    ::testing::Values(Transport{"PseudoTerminal", true, {"--count", "3", "--scene", "photo"}, "MG"},
                      Transport{"VirtualLineWithBadBlock",
                                false,
                                {"--count", "3", "--scene", "chart", "--faults", "checksum@3"},
                                "bad checksum"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
}  // namespace velmora
