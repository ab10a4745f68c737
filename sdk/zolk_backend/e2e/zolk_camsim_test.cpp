// libtarq.so against velmora-camsim's Zolk camera over the virtual line,
// with the host's real serial services.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "camsim/camsim_launcher.h"
#include "tarq.h"

namespace {

using velmora::camsim::CamsimProcess;
using velmora::camsim::LaunchOptions;

// One decoded picture at three bytes a pixel: 756 * 504 * 3 = 1143072 bytes. The braces make the
// product a size_t from the first factor on.
constexpr size_t kRgbSize = size_t{756} * 504 * 3;

// Each test gets its own simulator, driver and camera record. The simulator is a member, so it
// outlives TearDown and is still there to answer the close.
class ZolkCamsimTest : public ::testing::Test {
  protected:
    // Returns void because the ASSERT macros leave the function with a plain return.
    void Start(std::vector<std::string> arguments, ULONG selector = KX_SELECT_ZOLK) {
        LaunchOptions options;
        options.camera = "zolk";
        options.arguments = std::move(arguments);
        options.startTimeoutMs = 60000;
        std::string error;
        std::optional<CamsimProcess> launched = CamsimProcess::Launch(options, &error);
        ASSERT_TRUE(launched) << error;
        sim.emplace(std::move(*launched));
        // Points COM1 at the simulator's line before the driver opens; the record below asks for
        // port 1.
        setenv("VELMORA_COM1", sim->Device().c_str(), 1);
        ASSERT_EQ(KxOpenDriver(KX_INTERFACE_VERSION, &driver), KX_OK);
        // The record keeps pointers to the fixture's driver and name buffer, so both must live as
        // long as the camera is open. Its backend starts as null, which TearDown reads as not
        // open.
        record = KxCamera{&driver, 1, selector, name, nullptr};
    }
    void TearDown() override {
        // Camera before driver, since the record refers to the driver. Both checks let a test that
        // stopped early tear down without closing what it did not open.
        if (record.backend != nullptr) {
            EXPECT_EQ(KxCloseCamera(&record), KX_OK);
        }
        if (driver.driverOpen != 0) {
            EXPECT_EQ(KxCloseDriver(&driver), KX_OK);
        }
        // The environment belongs to the whole process, so a setting left behind would reach the
        // next test.
        unsetenv("VELMORA_COM1");
    }

    // Asks for no thumbnail, so there is no picture memory to free afterwards.
    KxPictInfo Info(SHORT number) {
        KxPictInfo info{};
        EXPECT_EQ(KxGetCameraPictInfo(&record, number, 0, &info, nullptr), KX_OK) << number;
        return info;
    }

    std::optional<CamsimProcess> sim;
    KxDriver driver{};
    KxCamera record{};
    char name[33] = {};
    KxProgress noProgress{nullptr, 0};
};

TEST_F(ZolkCamsimTest, PicturesSettingsEraseAndTake) {
    Start({"--count", "2"});
    ASSERT_EQ(KxOpenCamera(&record), KX_OK) << sim->ReadLog();
    // The unary plus gives gtest a promoted copy of the field instead of a reference to it.
    EXPECT_EQ(+driver.cameraType, static_cast<ULONG>(KX_CAMERA_TYPE_ZOLK));
    EXPECT_NE(name[0], '\0');

    KxStatus status{};
    KxZolkStatusDetail detail{};
    ASSERT_EQ(KxGetStatus(&record, &status, &detail), KX_OK);
    ASSERT_EQ(+status.picturesStored, 2);
    EXPECT_EQ(+status.thumbnailWidth, 96);
    EXPECT_EQ(+status.thumbnailHeight, 64);

    // Every picture both ways: decoded at once, and through a native file.
    for (SHORT number = 1; number <= 2; ++number) {
        // The 1 asks for a thumbnail, which the caller then owns and gives back through KxMemFree.
        KxPictInfo info{};
        ASSERT_EQ(KxGetCameraPictInfo(&record, number, 1, &info, nullptr), KX_OK);
        ASSERT_NE(+info.thumbnail, nullptr);
        EXPECT_EQ(KxMemFree(info.thumbnail), KX_OK);
        std::vector<uint8_t> scratch(info.fileSize), direct(kRgbSize), decoded(kRgbSize);
        KxBuffer native{scratch.data(), static_cast<LONG>(scratch.size()), nullptr, 0};
        KxBuffer rgb{direct.data(), static_cast<LONG>(direct.size()), nullptr, 0};
        ASSERT_EQ(KxGetCameraPicture(&record, &info, &native, &rgb, &noProgress), KX_OK);

        std::vector<uint8_t> file(info.fileSize);
        KxBuffer fileBuffer{file.data(), static_cast<LONG>(file.size()), nullptr, 0};
        ASSERT_EQ(KxGetNativePicture(&record, &info, &fileBuffer, &noProgress), KX_OK);
        KxPictInfo fileInfo{};
        // The description comes from the file's own bytes here, so the decode below does not lean
        // on what the camera reported.
        ASSERT_EQ(KxGetNativePictInfo(&record, &fileBuffer, 0, &fileInfo, nullptr), KX_OK);
        // Only the target changes; both vectors hold kRgbSize bytes, so the size stays right and
        // the first result survives for the comparison.
        rgb.data = decoded.data();
        ASSERT_EQ(KxProcNativePicture(&record, &fileInfo, &fileBuffer, &rgb, &noProgress), KX_OK);
        EXPECT_EQ(decoded, direct) << number;
        size_t lit = 0;
        for (uint8_t b : direct) lit += b > 16;
        EXPECT_GT(lit, direct.size() / 4) << number;  // a picture, not darkness
    }

    char owner[33] = {};
    KxClockConfig clock{{}, owner};
    KxZolkCameraConfig config{};
    ASSERT_EQ(KxGetConfig(&record, &clock, &config), KX_OK);
    config.powerOffDelay = 60;
    config.configBytes[13] = 1;  // manual exposure
    config.apertureCode = 35;
    config.exposureTime = 1000;
    ASSERT_EQ(KxSetConfig(&record, nullptr, &config), KX_OK) << sim->ReadLog();
    // SetConfig writes the time in effect back into the caller's record: 1000 was asked for, 9500
    // comes back.
    EXPECT_EQ(+config.exposureTime, 9500);
    // A fresh record shows that the values come from the camera and not from the caller's copy.
    KxZolkCameraConfig again{};
    ASSERT_EQ(KxGetConfig(&record, nullptr, &again), KX_OK);
    EXPECT_EQ(+again.powerOffDelay, 60);
    EXPECT_EQ(+again.exposureTime, 9500);

    // The number -1 erases every picture, so the next one taken is number 1 again.
    ASSERT_EQ(KxDeletePicture(&record, -1), KX_OK) << sim->ReadLog();
    ASSERT_EQ(KxGetStatus(&record, &status, nullptr), KX_OK);
    EXPECT_EQ(+status.picturesStored, 0);

    KxPictInfo taken{};
    ASSERT_EQ(KxTakePicture(&record, 0, &taken, nullptr), KX_OK) << sim->ReadLog();
    EXPECT_EQ(+taken.number, 1);
    EXPECT_EQ(+Info(1).fileSize, +taken.fileSize);
    EXPECT_EQ(KxResetCamera(&record), KX_OK);
}

// Slow: the Tarq attempt that comes first takes its full connect time.
TEST_F(ZolkCamsimTest, AutomaticSelectorFindsTheZolkCamera) {
    Start({"--count", "1"}, KX_SELECT_AUTOMATIC);
    ASSERT_EQ(KxOpenCamera(&record), KX_OK) << sim->ReadLog();
    EXPECT_EQ(+driver.cameraType, static_cast<ULONG>(KX_CAMERA_TYPE_ZOLK));
    // The detected type goes to the driver record; the selector keeps what the caller asked for.
    EXPECT_EQ(+record.selector, static_cast<ULONG>(KX_SELECT_AUTOMATIC));
    KxStatus status{};
    EXPECT_EQ(KxGetStatus(&record, &status, nullptr), KX_OK);
}

TEST_F(ZolkCamsimTest, FirmwareGoesIntoTheLoader) {
    Start({"--count", "1", "--boot"});
    // The open reports boot mode as an error, yet the same record then serves the firmware load.
    ASSERT_EQ(KxOpenCamera(&record), KX_ERR_BOOT_MODE) << sim->ReadLog();
    // A 24-byte lead, then the image of 41087 bytes, 41111 in all. The text at offset 24 is
    // therefore the start of the image.
    std::vector<uint8_t> file(22 + 2 + 41087, 0x11);
    std::memcpy(file.data(), "QFW!", 4);
    file[8] = 0;
    file[9] = 1;
    std::memcpy(file.data() + 24, "Morvi", 5);
    KxProgress progress{nullptr, 0};
    ASSERT_EQ(KxLoadFirmware(&record, file.data(), static_cast<LONG>(file.size()), &progress),
              KX_OK)
        << sim->ReadLog();
    const std::string log = sim->ReadLog();
    // 130 full blocks reach position 16510, one block carries a single byte, 193 full blocks reach
    // 41022 and the last holds 65 bytes: 130 + 1 + 193 + 1 = 325.
    EXPECT_NE(log.find("firmware of 325 blocks installed"), std::string::npos) << log;
}

}  // namespace
