// The Tarq back end against the camera simulator on its virtual line,
// through the SDK library and the host's serial services: pictures in
// memory and on the card, native files (checked with tiffinfo), settings
// read back, and a firmware download into boot mode.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <random>
#include <set>
#include <vector>

#include "camsim/camsim_launcher.h"
#include "tarq.h"
#include "tarq_protocol_constants.h"

namespace velmora::tarq {
namespace {

using Bytes = std::vector<uint8_t>;

class TarqPicturesCamsimTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // TearDown runs after a skip as well; the zeroed driver and record keep it from closing
        // what was never opened.
        if (!std::filesystem::exists(camsim::CamsimExecutableBesideSelf())) {
            GTEST_SKIP() << "velmora-camsim is not built";
        }
        ASSERT_EQ(KxOpenDriver(KX_INTERFACE_VERSION, &driver), KX_OK);
        record.driver = &driver;
        record.port = 3;
        record.selector = KX_SELECT_TARQ;
        record.name = name;
    }
    void TearDown() override {
        // The camera goes first because its record points to the driver. Tests that close one
        // themselves rely on these checks.
        if (record.backend != nullptr) KxCloseCamera(&record);
        if (driver.driverOpen != 0) KxCloseDriver(&driver);
    }
    // Starts the simulator with `arguments` and points COM3 at it.
    bool Start(std::vector<std::string> arguments) {
        // Must run before KxOpenCamera, as the record's port 3 is looked up through VELMORA_COM3.
        // A failed launch reports its error text here and returns false, so the caller's
        // ASSERT_TRUE ends the test.
        camsim::LaunchOptions options;
        options.arguments = std::move(arguments);
        std::string error;
        sim.reset();
        if (auto launched = camsim::CamsimProcess::Launch(options, &error)) {
            sim.emplace(std::move(*launched));
        }
        EXPECT_TRUE(sim) << error;
        if (sim) setenv("VELMORA_COM3", sim->Device().c_str(), 1);
        return sim.has_value();
    }

    std::optional<camsim::CamsimProcess> sim;
    KxDriver driver{};
    KxCamera record{};
    char name[33] = {};
    KxProgress quiet{nullptr, 0};
};

// Decodes either from the camera or from a native file already in `native`. `info` must be filled
// in beforehand, since width times height times 3 sizes the output. A failing call is only noted,
// and the buffer is returned anyway.
Bytes Decode(KxCamera& record, KxPictInfo& info, Bytes& native, bool fromFile) {
    Bytes rgb(info.width * info.height * 3);
    KxBuffer nativeBuffer{native.data(), static_cast<LONG>(native.size()), nullptr, 0};
    KxBuffer output{rgb.data(), static_cast<LONG>(rgb.size()), nullptr, 0};
    KxProgress quiet{nullptr, 0};
    const SHORT result = fromFile
                             ? KxProcNativePicture(&record, &info, &nativeBuffer, &output, &quiet)
                             : KxGetCameraPicture(&record, &info, &nativeBuffer, &output, &quiet);
    EXPECT_EQ(result, KX_OK);
    return rgb;
}

// Gives an empty string if the pipe cannot be opened. With 2>&1 in the command, the shell's own
// message for a missing program ends up in the text too, so the caller's search fails and shows
// why.
std::string CommandOutput(const std::string& command) {
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char chunk[512];
        while (size_t n = fread(chunk, 1, sizeof chunk, pipe)) output.append(chunk, n);
        pclose(pipe);
    }
    return output;
}

TEST_F(TarqPicturesCamsimTest, PicturesInMemoryAndOnTheCardDecodeAlikeFromCameraAndFile) {
    ASSERT_TRUE(Start({"--count", "2", "--card", "2", "--scene", "chart"}));
    ASSERT_EQ(KxOpenCamera(&record), KX_OK);
    KxStatus status{};
    ASSERT_EQ(KxGetStatus(&record, &status, nullptr), KX_OK);
    // Two pictures in memory and two on the card, numbered 1 to 4 in one sequence, so the loop
    // covers both places.
    ASSERT_EQ(+status.picturesStored, 4);
    for (SHORT number = 1; number <= 4; ++number) {
        SCOPED_TRACE(number);
        KxPictInfo info{};
        KxPictDetail detail{};
        ASSERT_EQ(KxGetCameraPictInfo(&record, number, 1, &info, &detail), KX_OK);
        ASSERT_NE(+info.thumbnail, nullptr);
        // The library allocated the thumbnail for the caller, who has to give it back through
        // KxMemFree.
        EXPECT_EQ(KxMemFree(info.thumbnail), KX_OK);
        Bytes native(info.fileSize);
        const Bytes direct = Decode(record, info, native, false);

        KxBuffer file{native.data(), static_cast<LONG>(native.size()), nullptr, 0};
        // Reads the native file into the same buffer, which the decodes from file below take as
        // input. Their result must equal the direct decode byte for byte.
        ASSERT_EQ(KxGetNativePicture(&record, &info, &file, &quiet), KX_OK);
        KxPictInfo fileInfo{};
        ASSERT_EQ(KxGetNativePictInfo(&record, &file, 0, &fileInfo, nullptr), KX_OK);
        EXPECT_EQ(+fileInfo.fileSize, +info.fileSize);
        EXPECT_EQ(Decode(record, fileInfo, native, true), direct);
        // The chart is no flat picture: the decode produced one.
        EXPECT_GT(std::set<uint8_t>(direct.begin(), direct.end()).size(), 64u);

        // Without a camera, as a folder of files is read.
        KxDriver offlineDriver{};
        // A second driver and record, opened while the camera is still in use, must decode the
        // same bytes to the same picture.
        ASSERT_EQ(KxOpenDriver(KX_INTERFACE_VERSION, &offlineDriver), KX_OK);
        char offlineName[33] = {};
        KxCamera offline{&offlineDriver, 1, KX_SELECT_TARQ_OFFLINE, offlineName, nullptr};
        ASSERT_EQ(KxOpenCamera(&offline), KX_OK);
        KxPictInfo offlineInfo{};
        ASSERT_EQ(KxGetNativePictInfo(&offline, &file, 0, &offlineInfo, nullptr), KX_OK);
        EXPECT_EQ(Decode(offline, offlineInfo, native, true), direct);
        EXPECT_EQ(KxCloseCamera(&offline), KX_OK);
        EXPECT_EQ(KxCloseDriver(&offlineDriver), KX_OK);

        // The picture number and process id keep the files of different passes and parallel runs
        // apart.
        const std::string path = ::testing::TempDir() + "tarq_camsim_" + std::to_string(number) +
                                 "_" + std::to_string(getpid()) + ".qpx";
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before tiffinfo reads it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(native.data()), native.size());
        const std::string report = CommandOutput("tiffinfo " + path + " 2>&1");
        EXPECT_NE(report.find("Image Width: 96 Image Length: 64"), std::string::npos) << report;
        EXPECT_EQ(report.find("Error"), std::string::npos) << report;
        // The checks above do not end the test on failure, so the file is removed either way.
        std::filesystem::remove(path);
    }
}

TEST_F(TarqPicturesCamsimTest, SettingsComeBackAsSet) {
    ASSERT_TRUE(Start({"--count", "1"}));
    ASSERT_EQ(KxOpenCamera(&record), KX_OK);
    // Room for 32 characters and the terminator.
    char owner[33] = "Round trip owner";
    KxClockConfig clock{};
    // Hours, day, month and year are the third to sixth values: 10, 29, 1, 96. The first two, 30
    // and 15, are not compared afterwards.
    clock.clock = {30, 15, 10, 29, 1, 96, 0, 0, 0};
    clock.owner = owner;
    KxCameraConfig config{};
    config.timing = 100;
    config.selfTimer = 10;
    config.flashMode = 2;
    config.quality = 83;
    config.zoom = 36;
    config.manualExposure = 1;
    config.exposureTime = 40000;
    config.lensMode = 1;
    config.keepExposure = 1;
    ASSERT_EQ(KxSetConfig(&record, &clock, &config), KX_OK);

    char ownerBack[33] = {};
    KxClockConfig clockBack{};
    clockBack.owner = ownerBack;
    // Starts out zeroed while every value compared below is nonzero, so a setting that is lost or
    // not read back shows up. The one setting not compared is keepExposure.
    KxCameraConfig back{};
    ASSERT_EQ(KxGetConfig(&record, &clockBack, &back), KX_OK);
    EXPECT_EQ(std::string(ownerBack), "Round trip owner");
    EXPECT_EQ(+clockBack.clock.year, 96);
    EXPECT_EQ(+clockBack.clock.month, 1);
    EXPECT_EQ(+clockBack.clock.day, 29);
    EXPECT_EQ(+clockBack.clock.hours, 10);
    EXPECT_EQ(+back.timing, 100);
    EXPECT_EQ(+back.selfTimer, 10);
    EXPECT_EQ(+back.flashMode, 2u);
    EXPECT_EQ(+back.quality, 83);
    EXPECT_EQ(+back.zoom, 36);
    EXPECT_EQ(+back.manualExposure, 1u);
    EXPECT_EQ(+back.exposureTime, 40000);
    EXPECT_EQ(+back.lensMode, 1u);
}

TEST_F(TarqPicturesCamsimTest, FirmwareDownloadIntoBootMode) {
    ASSERT_TRUE(Start({"--boot", "--count", "1"}));
    // The error is the expected result of opening a camera in boot mode; the record can still be
    // used for the download.
    ASSERT_EQ(KxOpenCamera(&record), KX_ERR_BOOT_MODE);
    // The 3000-byte body fills 11 blocks of 256 and 184 bytes of a twelfth, so the padded last
    // block is exercised as well. The fixed seed makes the image the same on every run.
    Bytes image(128 + 3000);
    std::memcpy(image.data(), kFirmwareBanner.data(), kFirmwareBannerLength);
    std::mt19937 random(7);
    for (size_t i = 128; i < image.size(); ++i) image[i] = static_cast<uint8_t>(random());
    ASSERT_EQ(KxLoadFirmware(&record, image.data(), static_cast<LONG>(image.size()), &quiet),
              KX_OK);
    // Closing must work even though the open reported an error. That the next open returns KX_OK
    // shows the camera has left boot mode.
    ASSERT_EQ(KxCloseCamera(&record), KX_OK);
    ASSERT_EQ(KxOpenCamera(&record), KX_OK);
    KxStatus status{};
    EXPECT_EQ(KxGetStatus(&record, &status, nullptr), KX_OK);
}

}  // namespace
}  // namespace velmora::tarq
