// The Tarq camera operations through the SDK's exports, against a fake
// camera on a scripted line.
#include <algorithm>
#include <cstring>
#include <new>
#include <span>
#include <stdexcept>

#include "half_second_clock.h"
#include "sdk_fixture.h"
#include "zolk_backend.h"

namespace velmora::tarq::testing {
namespace {

using TarqCameraTest = SdkFixture;

// Drives the SDK's exported calls and checks the result code, the driver and camera records, and
// the command bytes that reached the fake camera. Tests prepare the fake's status bytes or the
// port's limit, then call Open or OpenConnected, because the line's speed is settled during the
// open. OpenConnected clears the recorded traffic, so opcode lists checked after it hold just the
// commands of the operation under test. Timeouts run on the virtual clock.
bool Contains(const std::vector<std::string>& events, const std::string& event) {
    return std::find(events.begin(), events.end(), event) != events.end();
}

TEST_F(TarqCameraTest, OpenNegotiatesTheFastestSpeedAndNamesTheCamera) {
    ASSERT_EQ(Open(), KX_OK);
    // The unary plus passes a copy, because EXPECT_EQ takes references and none can bind to a
    // packed field such as record.backend.
    EXPECT_EQ(+driver.cameraOpen, 1u);
    EXPECT_EQ(+driver.cameraType, static_cast<ULONG>(KX_CAMERA_TYPE_TARQ));
    EXPECT_NE(+record.backend, nullptr);
    EXPECT_STREQ(nameBuffer, "Fake camera owner text, 32 chars");
    EXPECT_EQ(+port->currentRate, 230400u);
    EXPECT_EQ(+camera.rate, 230400u);
    EXPECT_GE(+port->breaksRaised, 3);
    // The tables were read after the speed settled.
    EXPECT_EQ(camera.opcodes.back(), 0x84);
}

// The port's limit caps the first proposal: 115200 is not tried, and the first 0x41 command
// already carries 0x57 0x60, the leading digits of 57600.
TEST_F(TarqCameraTest, PortWithMaximum57600StartsTheSettleAtIndex4) {
    portHighestRate = 57600;
    ASSERT_EQ(Open(), KX_OK);
    EXPECT_FALSE(Contains(port->events, "rate 115200"));
    EXPECT_EQ(+port->currentRate, 57600u);
    const auto firstSpeed = std::find_if(port->transmissions.begin(), port->transmissions.end(),
                                         [](const Bytes& sent) { return sent[0] == 0x41; });
    ASSERT_NE(firstSpeed, port->transmissions.end());
    EXPECT_EQ((*firstSpeed)[2], 0x57);
    EXPECT_EQ((*firstSpeed)[3], 0x60);
}

// A reported maximum of 0 means unknown. The fixture then lets the line run up to 230400, so the
// camera's own limit of 38400 decides the speed.
TEST_F(TarqCameraTest, PortThatCannotTellItsMaximumIsProbedUpwards) {
    portHighestRate = 0;
    camera.highestRate = 38400;
    ASSERT_EQ(Open(), KX_OK);
    EXPECT_EQ(+port->currentRate, 38400u);
}

// Ten attempts of about 6 s make roughly 60 s of virtual time, hence the window of 50 to 70 s. The
// port is opened once for all attempts.
TEST_F(TarqCameraTest, NobodyAnsweringGivesNoCameraAfterTenAttemptsOfAboutSixSeconds) {
    camera.silent = true;
    const uint32_t start = clock.NowMs();
    EXPECT_EQ(Open(), KX_ERR_NO_CAMERA);
    const uint32_t elapsed = clock.NowMs() - start;
    EXPECT_GT(elapsed, 50000u);
    EXPECT_LT(elapsed, 70000u);
    EXPECT_EQ(openedPorts, (std::vector<std::string>{"COM2"}));
    EXPECT_EQ(+record.backend, nullptr);
    EXPECT_EQ(+driver.cameraOpen, 0u);
    EXPECT_EQ(+driver.needsFirmware, 0u);
}

// The open returns an error yet keeps the back end, so the caller still has to close the camera.
// The close clears needsFirmware as well as cameraOpen.
TEST_F(TarqCameraTest, BootModeCameraIsOpenButRefusesOperationsUntilClosed) {
    camera.bootMode = true;
    EXPECT_EQ(Open(), KX_ERR_BOOT_MODE);
    EXPECT_EQ(+driver.cameraOpen, 1u);
    EXPECT_EQ(+driver.needsFirmware, 1u);
    KxStatus status{};
    EXPECT_EQ(KxGetStatus(&record, &status, nullptr), KX_ERR_NEEDS_FIRMWARE);
    EXPECT_EQ(KxResetCamera(&record), KX_ERR_NEEDS_FIRMWARE);
    EXPECT_EQ(KxCloseCamera(&record), KX_OK);
    EXPECT_EQ(+record.backend, nullptr);
    EXPECT_EQ(+driver.cameraOpen, 0u);
    EXPECT_EQ(+driver.needsFirmware, 0u);
}

TEST_F(TarqCameraTest, AutomaticSelectorReportsABootModeTarqWithoutAZolkAttempt) {
    camera.bootMode = true;
    EXPECT_EQ(Open(KX_SELECT_AUTOMATIC), KX_ERR_BOOT_MODE);
    EXPECT_EQ(+driver.cameraType, static_cast<ULONG>(KX_CAMERA_TYPE_TARQ));
    EXPECT_EQ(+record.selector, static_cast<ULONG>(KX_SELECT_AUTOMATIC));
    EXPECT_EQ(openedPorts.size(), 1u);
}

// The image settings live in the back end's state, so they can be read offline, while a status
// request needs the line and is refused.
TEST_F(TarqCameraTest, OfflineSelectorOpensNoPortAndRefusesStatus) {
    EXPECT_EQ(Open(KX_SELECT_TARQ_OFFLINE), KX_OK);
    EXPECT_TRUE(openedPorts.empty());
    EXPECT_EQ(+driver.cameraType, static_cast<ULONG>(KX_CAMERA_TYPE_TARQ));
    KxStatus status{};
    EXPECT_EQ(KxGetStatus(&record, &status, nullptr), KX_ERR_UNSUPPORTED);
    KxImageProcessing settings{};
    EXPECT_EQ(KxGetImageProcessing(&record, &settings), KX_OK);
    EXPECT_EQ(+settings.colorMode, 1u);
}

TEST_F(TarqCameraTest, StatusFillsBothRecordsFromTheReply) {
    camera.SetCard(true);
    camera.SetMemoryCount(5);
    camera.SetCardCount(7);
    camera.SetWord(2, 0x1234);
    camera.status[8] = 1;   // battery weak
    camera.status[9] = 42;  // camera state
    camera.status[22] = 80;
    // Room counts are 16-bit words, one for each quality code, so quality 1 lies 2 bytes after the
    // card's first word at 58.
    camera.SetWord(58 + 2, 33);  // card room at quality 1
    std::memcpy(&camera.status[67], "CARD LABEL!", 11);
    OpenConnected();
    KxStatus status{};
    KxStatusDetail detail{};
    ASSERT_EQ(KxGetStatus(&record, &status, &detail), KX_OK);
    EXPECT_EQ(+status.cameraValue, 0x1234);
    EXPECT_EQ(+status.picturesStored, 12);
    EXPECT_EQ(+status.picturesLeft, 33);
    EXPECT_EQ(+status.thumbnailWidth, 96);
    EXPECT_EQ(+status.pictureHeight, 504);
    EXPECT_EQ(status.clock.year, 94);
    EXPECT_EQ(+detail.battery, 50);
    EXPECT_EQ(+detail.cameraState, 42);
    EXPECT_EQ(+detail.cardInserted, 1);
    // Card pictures are numbered on from those in memory: with 5 in memory the card's first is 6.
    EXPECT_EQ(+detail.cardFirst, 6);
    EXPECT_EQ(+detail.cardCount, 7);
    EXPECT_EQ(+detail.exposureReading, 1016);  // 80 / 8 + 6.5 + 1000, truncated
    EXPECT_EQ(+detail.cardLeft[1], 33);
    EXPECT_STREQ(detail.cardLabel, "CARD LABEL!");
}

TEST_F(TarqCameraTest, ReducedSelectorFillsOnlyTheCommonDetailAndNoCardMeansMinusOne) {
    OpenConnected(KX_SELECT_TARQ_REDUCED);
    KxStatusDetail detail;
    // The 0x5A fill tells a written field from one left alone: the card fields become -1, while
    // exposureReading keeps 0x5A5A.
    std::memset(&detail, 0x5A, sizeof detail);
    ASSERT_EQ(KxGetStatus(&record, nullptr, &detail), KX_OK);
    EXPECT_EQ(+detail.cardFirst, -1);
    EXPECT_EQ(+detail.cardCount, -1);
    EXPECT_EQ(+detail.exposureReading, 0x5A5A);
}

// Quality code 3 has no room count, so the status says -1 and taking a picture fails without
// sending a 0x77 command.
TEST_F(TarqCameraTest, UnknownQualityCodeHasNoRoomCount) {
    camera.status[19] = 3;
    OpenConnected();
    KxStatus status{};
    ASSERT_EQ(KxGetStatus(&record, &status, nullptr), KX_OK);
    EXPECT_EQ(+status.picturesLeft, -1);
    EXPECT_EQ(KxTakePicture(&record, 0, nullptr, nullptr), KX_ERR_INTERNAL);
    EXPECT_EQ(std::count(camera.opcodes.begin(), camera.opcodes.end(), 0x77), 0);
}

// The 0x7F query has to go out first, since its reply holds the room count; a count of 0 ends the
// operation there.
TEST_F(TarqCameraTest, TakePictureOnAFullMediumSendsNothing) {
    camera.SetWord(44, 0);
    OpenConnected();
    EXPECT_EQ(KxTakePicture(&record, 0, nullptr, nullptr), KX_ERR_MEMORY_FULL);
    EXPECT_EQ(camera.opcodes, (std::vector<uint8_t>{0x7F}));
}

TEST_F(TarqCameraTest, TakePictureGoesToTheCardWhenOneIsInserted) {
    camera.SetCard(true);
    camera.SetWord(60, 4);
    OpenConnected();
    EXPECT_EQ(KxTakePicture(&record, 0, nullptr, nullptr), KX_OK);
    EXPECT_EQ(camera.opcodes, (std::vector<uint8_t>{0x7F, 0x7C, 0x7F}));
}

TEST_F(TarqCameraTest, ResetSendsItsCommand) {
    OpenConnected();
    EXPECT_EQ(KxResetCamera(&record), KX_OK);
    EXPECT_EQ(camera.opcodes, (std::vector<uint8_t>{0x7F, 0x8A}));
}

struct DeleteCase {
    // -1 asks for card and memory, -2 for memory, -3 for the card; -4 is a parameter error.
    SHORT which;
    bool card;
    uint16_t memoryCount;
    uint16_t cardCount;
    SHORT expected;
    // Expected erase commands in sending order: 0x7B for the card, 0x7A for the memory.
    std::vector<uint8_t> erases;
};

class TarqDeleteTest : public SdkFixture, public ::testing::WithParamInterface<DeleteCase> {};

TEST_P(TarqDeleteTest, ErasesOnlyWhatHoldsPictures) {
    const DeleteCase& c = GetParam();
    camera.SetCard(c.card);
    camera.SetMemoryCount(c.memoryCount);
    camera.SetCardCount(c.cardCount);
    OpenConnected();
    EXPECT_EQ(KxDeletePicture(&record, c.which), c.expected);
    std::vector<uint8_t> erases;
    for (uint8_t opcode : camera.opcodes) {
        if (opcode != 0x7F) erases.push_back(opcode);
    }
    EXPECT_EQ(erases, c.erases);
}

// An empty medium is success without a command, so -1 with 3 pictures in memory and 0 on the card
// sends 0x7A alone. A missing card is an error for -3, but -1 skips it, even when the card count
// says 9.
INSTANTIATE_TEST_SUITE_P(Cases, TarqDeleteTest,
                         ::testing::Values(DeleteCase{-3, false, 4, 0, KX_ERR_NO_CARD, {}},
                                           DeleteCase{-2, false, 0, 0, KX_OK, {}},
                                           DeleteCase{-2, true, 3, 3, KX_OK, {0x7A}},
                                           DeleteCase{-3, true, 3, 3, KX_OK, {0x7B}},
                                           DeleteCase{-1, true, 3, 3, KX_OK, {0x7B, 0x7A}},
                                           DeleteCase{-1, true, 3, 0, KX_OK, {0x7A}},
                                           DeleteCase{-1, false, 0, 9, KX_OK, {}},
                                           DeleteCase{-4, true, 3, 3, KX_ERR_PARAMETER, {}}));

TEST_F(TarqCameraTest, ImageProcessingRefusesBadValuesAsTheRulesSay) {
    OpenConnected();
    KxImageProcessing settings{};
    ASSERT_EQ(KxGetImageProcessing(&record, &settings), KX_OK);
    const KxImageProcessing defaults = settings;
    EXPECT_EQ(+defaults.rotationEnabled, 1u);
    EXPECT_EQ(+defaults.useDefaultDisplay, 1u);

    // Mode 2 is refused before anything is stored, so the whole record is compared byte for byte
    // with the defaults.
    settings.colorMode = 2;
    EXPECT_EQ(KxSetImageProcessing(&record, &settings), KX_ERR_PARAMETER);
    KxImageProcessing now{};
    KxGetImageProcessing(&record, &now);
    EXPECT_TRUE(std::ranges::equal(std::as_bytes(std::span(&now, 1)),
                                   std::as_bytes(std::span(&defaults, 1))));

    // The valid colorMode 0 is stored before rotationCode 5 is refused, so a call that fails can
    // still have changed settings.
    settings.colorMode = 0;
    settings.rotationCode = 5;
    EXPECT_EQ(KxSetImageProcessing(&record, &settings), KX_ERR_PARAMETER);
    KxGetImageProcessing(&record, &now);
    EXPECT_EQ(+now.colorMode, 0u);
    EXPECT_EQ(+now.rotationCode, 0u);

    settings = defaults;
    // With useDefaultDisplay 0 the caller's display values are used: a negative one is refused,
    // 5000.0 is stored as given.
    settings.useDefaultDisplay = 0;
    settings.display[7] = -1.0;
    EXPECT_EQ(KxSetImageProcessing(&record, &settings), KX_ERR_PARAMETER);

    settings.display[7] = 5000.0;
    settings.rotationCode = 1;
    EXPECT_EQ(KxSetImageProcessing(&record, &settings), KX_OK);
    KxGetImageProcessing(&record, &now);
    EXPECT_EQ(+now.display[7], 5000.0);
    EXPECT_EQ(+now.rotationCode, 1u);
    EXPECT_EQ(+now.useDefaultDisplay, 0u);
}

// The camera now listens at 9600 while the port still sends at 230400. The operation reconnects
// and completes within the same call, so the caller sees just KX_OK.
TEST_F(TarqCameraTest, CameraThatGoesQuietIsReconnectedByTheNextOperation) {
    OpenConnected();
    camera.rate = 9600;  // lost its speed, as after a power cycle
    KxStatus status{};
    EXPECT_EQ(KxGetStatus(&record, &status, nullptr), KX_OK);
    EXPECT_EQ(+port->currentRate, 230400u);
    EXPECT_GE(+port->breaksRaised, 1);
}

// A failed reconnect does not close the camera: once it answers again, the next call succeeds
// without another KxOpenCamera.
TEST_F(TarqCameraTest, CameraThatStaysQuietGivesACommunicationErrorAndStaysOpen) {
    OpenConnected();
    camera.silent = true;
    EXPECT_EQ(KxResetCamera(&record), KX_ERR_COMMUNICATION);
    EXPECT_EQ(+driver.cameraOpen, 1u);
    camera.silent = false;
    EXPECT_EQ(KxResetCamera(&record), KX_OK);
}

// KxClock holds whole seconds, so an odd half-second is dropped: 0 and 1 give the same record, and
// 7 gives second 3. The way back gives 6, so a round trip can lose one unit. Years count from
// 1900, months from 0, days from 1.
TEST(TarqClockTest, HalfSecondsSince1994LocalTime) {
    KxClock clock{};
    ASSERT_TRUE(native::CameraClockToKxClock(0, &clock));
    EXPECT_EQ(+clock.year, 94);
    EXPECT_EQ(+clock.month, 0);
    EXPECT_EQ(+clock.day, 1);
    EXPECT_EQ(+clock.hours, 0);
    EXPECT_EQ(+clock.minutes, 0);
    EXPECT_EQ(+clock.seconds, 0);
    KxClock next{};
    ASSERT_TRUE(native::CameraClockToKxClock(1, &next));
    EXPECT_EQ(0, std::memcmp(&clock, &next, sizeof clock));

    ASSERT_TRUE(native::CameraClockToKxClock(2 * 86400 + 7, &clock));
    EXPECT_EQ(+clock.day, 2);
    EXPECT_EQ(+clock.seconds, 3);
    int32_t value = 0;
    ASSERT_TRUE(native::KxClockToCameraClock(clock, &value));
    EXPECT_EQ(value, 2 * 86400 + 6);
}

// Nothing thrown underneath leaves an export: a port that cannot be
// allocated is the memory error and the camera stays closed, on both back
// ends of the automatic selector.
TEST_F(TarqCameraTest, AnOpenThatRunsOutOfMemoryIsTheMemoryError) {
    const auto outOfMemory = [](const std::string&, APIRET*) -> std::unique_ptr<SerialPort> {
        throw std::bad_alloc();
    };
    SetPortOpener(outOfMemory);
    // The Zolk back end has its own opener, which the fixture's TearDown does not reset. Without
    // the reset at the end of this test, later tests would inherit the throwing one.
    zolk::SetZolkPortOpener(outOfMemory);
    for (ULONG selector : {ULONG{KX_SELECT_TARQ}, ULONG{KX_SELECT_AUTOMATIC}}) {
        SCOPED_TRACE(selector);
        EXPECT_EQ(Open(selector), KX_ERR_NO_MEMORY);
        EXPECT_TRUE(record.backend == nullptr);  // a packed field: no reference to it
        EXPECT_EQ(+driver.cameraOpen, 0);
    }
    zolk::SetZolkPortOpener(nullptr);
}

TEST_F(TarqCameraTest, AnExceptionDuringAnOperationBecomesAResultCode) {
    struct Case {
        const char* name;
        void (*raise)();
        SHORT result;
    };
    const Case cases[] = {
        {"allocation", [] { throw std::bad_alloc(); }, KX_ERR_NO_MEMORY},
        {"anything else", [] { throw std::runtime_error("lost"); }, KX_ERR_INTERNAL},
    };
    OpenConnected();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Installed after the open, which needs the fake camera's answers. The throw happens in
        // the middle of an exchange, and the second case runs on the camera that the first left
        // open.
        port->SetResponder([&c](const Bytes&, ScriptedPort&) -> Bytes {
            c.raise();
            return {};
        });
        KxStatus status{};
        EXPECT_EQ(KxGetStatus(&record, &status, nullptr), c.result);
    }
}

}  // namespace
}  // namespace velmora::tarq::testing
