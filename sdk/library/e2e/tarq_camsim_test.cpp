// libtarq.so against velmora-camsim's Tarq camera, over the virtual line
// and over a pseudo-terminal, with the host's real serial services.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>

#include "camsim/camsim_launcher.h"
#include "tarq.h"

namespace {

using velmora::camsim::CamsimProcess;
using velmora::camsim::LaunchOptions;

struct SimSetup {
    bool pty = false;
    std::vector<std::string> arguments;
};

// A simulator on COM1 and an open driver with a camera record for it.
class TarqCamsimTest : public ::testing::Test {
  protected:
    void Start(const SimSetup& setup) {
        LaunchOptions options;
        options.pty = setup.pty;
        options.arguments = setup.arguments;
        // Pictures are made at start-up, slowly in sanitizer builds: the
        // tests ask for as few as they need.
        options.startTimeoutMs = 60000;
        std::string error;
        std::optional<CamsimProcess> launched = CamsimProcess::Launch(options, &error);
        ASSERT_TRUE(launched) << error;
        sim.emplace(std::move(*launched));
        setenv("VELMORA_COM1", sim->Device().c_str(), 1);
        ASSERT_EQ(KxOpenDriver(KX_INTERFACE_VERSION, &driver), KX_OK);
        record.driver = &driver;
        record.port = 1;
        record.selector = KX_SELECT_TARQ;
        record.name = name;
    }
    void TearDown() override {
        if (record.backend != nullptr) {
            EXPECT_EQ(KxCloseCamera(&record), KX_OK);
        }
        if (driver.driverOpen != 0) {
            EXPECT_EQ(KxCloseDriver(&driver), KX_OK);
        }
        unsetenv("VELMORA_COM1");
    }

    std::optional<CamsimProcess> sim;
    KxDriver driver{};
    KxCamera record{};
    char name[33] = {};
};

TEST_F(TarqCamsimTest, VirtualLineOpenNegotiatesTheSpeedAndReadsTheStatus) {
    Start({false, {"--count", "1", "--card", "1"}});
    ASSERT_EQ(KxOpenCamera(&record), KX_OK);
    EXPECT_STREQ(name, "Velmora camsim");
    KxStatus status{};
    KxStatusDetail detail{};
    ASSERT_EQ(KxGetStatus(&record, &status, &detail), KX_OK);
    EXPECT_EQ(+status.picturesStored, 2);
    EXPECT_EQ(+status.pictureWidth, 756);
    EXPECT_EQ(+detail.cardInserted, 1);
    EXPECT_EQ(+detail.memoryCount, 1);
    EXPECT_EQ(+detail.cardFirst, 2);
    EXPECT_EQ(+detail.cardCount, 1);
    EXPECT_EQ(KxResetCamera(&record), KX_OK);
    // The port tells its highest rate on the virtual line: one speed
    // command, straight to 230400 bit/s.
    const std::string log = sim->ReadLog();
    EXPECT_NE(log.find("0x41 23 04 00 00 -> ack rate 230400"), std::string::npos) << log;
    EXPECT_EQ(log.find("0x41 19 20"), std::string::npos) << log;
}

TEST_F(TarqCamsimTest, DeletesAsAsked) {
    Start({false, {"--count", "1"}});
    ASSERT_EQ(KxOpenCamera(&record), KX_OK);
    EXPECT_EQ(KxDeletePicture(&record, -3), KX_ERR_NO_CARD);
    EXPECT_EQ(KxDeletePicture(&record, -2), KX_OK);
    KxStatus status{};
    ASSERT_EQ(KxGetStatus(&record, &status, nullptr), KX_OK);
    EXPECT_EQ(+status.picturesStored, 0);
    EXPECT_EQ(KxDeletePicture(&record, -1), KX_OK);  // nothing left to erase
}

TEST_F(TarqCamsimTest, PseudoTerminalBootModeCameraOpensForFirmwareOnly) {
    Start({true, {"--boot", "--count", "0"}});
    EXPECT_EQ(KxOpenCamera(&record), KX_ERR_BOOT_MODE);
    EXPECT_EQ(+driver.needsFirmware, 1u);
    KxStatus status{};
    EXPECT_EQ(KxGetStatus(&record, &status, nullptr), KX_ERR_NEEDS_FIRMWARE);
    EXPECT_EQ(KxCloseCamera(&record), KX_OK);
    EXPECT_EQ(+driver.cameraOpen, 0u);
}

TEST_F(TarqCamsimTest, StatusAfterAMissedAnswerReconnects) {
    // Open sends four commands; the fifth, the status refresh, goes
    // unanswered.
    Start({false, {"--count", "1", "--faults", "silent@5"}});
    ASSERT_EQ(KxOpenCamera(&record), KX_OK);
    KxStatus status{};
    ASSERT_EQ(KxGetStatus(&record, &status, nullptr), KX_OK) << sim->ReadLog();
    EXPECT_EQ(+status.picturesStored, 1);
    const std::string log = sim->ReadLog();
    EXPECT_NE(log.find("fault: silent"), std::string::npos) << log;
}

TEST_F(TarqCamsimTest, ImageProcessingSettingsOnAnOpenCamera) {
    Start({false, {"--count", "0"}});
    ASSERT_EQ(KxOpenCamera(&record), KX_OK);
    KxImageProcessing settings{};
    ASSERT_EQ(KxGetImageProcessing(&record, &settings), KX_OK);
    settings.colorMode = 2;
    EXPECT_EQ(KxSetImageProcessing(&record, &settings), KX_ERR_PARAMETER);
    settings.colorMode = 0;
    settings.rotationCode = 5;
    EXPECT_EQ(KxSetImageProcessing(&record, &settings), KX_ERR_PARAMETER);
    KxImageProcessing now{};
    ASSERT_EQ(KxGetImageProcessing(&record, &now), KX_OK);
    EXPECT_EQ(+now.colorMode, 0u);
}

}  // namespace
