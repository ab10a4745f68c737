// Opening, status, settings, reset, erase and taking pictures through the
// SDK's exports.
#include <algorithm>

#include "zolk_answers.h"
#include "zolk_sdk_fixture.h"

namespace velmora::zolk::testing {
namespace {

using ZolkCameraTest = ZolkSdkTest;

// Settings that pass the checks, for tests to spoil or change one field at a time. Entry i of
// configBytes holds byte 13 - i for the first twelve entries; quality and manual exposure are set
// separately in the last two. Entry 0 is the acknowledge mode, left off here.
KxZolkCameraConfig ValidConfig() {
    KxZolkCameraConfig config{};
    config.powerOffDelay = 30;
    const LONG bytes13to2[12] = {0, 3, 1, 1, 1, 1, 2, 1, 1, 1, 1, 1};
    std::copy(std::begin(bytes13to2), std::end(bytes13to2), config.configBytes);
    config.configBytes[12] = 0;  // quality
    config.configBytes[13] = 0;  // manual exposure
    config.exposureTime = 20000;
    config.apertureCode = 40;
    return config;
}

TEST_F(ZolkCameraTest, OpenSettlesOnTheFastestRateAndNamesTheCamera) {
    Open();
    EXPECT_EQ(+driver.cameraType, static_cast<ULONG>(KX_CAMERA_TYPE_ZOLK));
    EXPECT_EQ(+driver.cameraOpen, 1u);
    // The name is the camera's number in decimal.
    EXPECT_STREQ(name, "123456");
    // The fake camera also takes 115200, so stopping at index 3, or 57600, is a limit on the
    // host's side.
    EXPECT_EQ(State().rateIndex, 3);
    EXPECT_EQ(camera.rate, 57600u);
    EXPECT_EQ(camera.blockSize, 1024u);
    // Opening reads both tables, the colour matrix and the compression table, once each.
    EXPECT_EQ(camera.CountCommands("V0001"), 1u);
    EXPECT_EQ(camera.CountCommands("V0002"), 1u);
}

TEST_F(ZolkCameraTest, AutomaticSelectorEndsWithTheZolkBackEnd) {
    record.selector = KX_SELECT_AUTOMATIC;
    Open();
    EXPECT_EQ(+driver.cameraType, static_cast<ULONG>(KX_CAMERA_TYPE_ZOLK));
    // The selector keeps its automatic value after the open, so the status call below has to find
    // the back end by what the open stored elsewhere.
    EXPECT_EQ(+record.selector, static_cast<ULONG>(KX_SELECT_AUTOMATIC));
    KxStatus status{};
    EXPECT_EQ(KxGetStatus(&record, &status, nullptr), KX_OK);
}

TEST_F(ZolkCameraTest, CameraThatAnswersOnlyAt19200IsFoundAndKeptThere) {
    camera.rates = {9600, 19200};
    Open();
    EXPECT_EQ(State().rateIndex, 1);
    EXPECT_EQ(camera.rate, 19200u);
    // The short status goes unanswered: the link is reset and returns to 19200.
    camera.silentTo = {'J'};
    // Opening may send breaks of its own, so the test compares the count before and after the
    // status call.
    const int breaks =
        static_cast<int>(std::count_if(camera.events.begin(), camera.events.end(),
                                       [](const LineEvent& e) { return e.what == "break on"; }));
    KxStatus status{};
    EXPECT_EQ(KxGetStatus(&record, &status, nullptr), KX_OK);
    EXPECT_EQ(std::count_if(camera.events.begin(), camera.events.end(),
                            [](const LineEvent& e) { return e.what == "break on"; }),
              breaks + 1);
    // The break took the camera down to 9600. Both ends at 19200 show that the host raised the
    // rate again on each side.
    EXPECT_EQ(camera.rate, 19200u);
    EXPECT_EQ(camera.currentRate, 19200u);
}

TEST_F(ZolkCameraTest, NoRateAnsweringMeansNoCamera) {
    // Without an answer to S no rate can be found to work, and the failed open must leave no
    // session behind.
    camera.silentTo = {'S'};
    EXPECT_EQ(KxOpenCamera(&record), KX_ERR_NO_CAMERA);
    EXPECT_EQ(+record.backend, nullptr);
    EXPECT_EQ(+driver.cameraOpen, 0u);
}

// An unplugged camera at exit: close still ends the session (the sanitizer
// build sees no leaked state) and the next open starts afresh.
TEST_F(ZolkCameraTest, CloseOfACameraThatNoLongerAnswersFreesTheSessionAndReportsTheError) {
    Open();
    State().link->ackMode = camera.ackMode = 1;  // so that close waits for answers
    // Close uses B and O to go back to 9600 and 16-byte blocks. The fake camera records silenced
    // commands but does not carry them out, so the second Open has to cope with the link as it was
    // left.
    camera.silentTo = {'B', 'O'};
    EXPECT_EQ(KxCloseCamera(&record), KX_ERR_COMMUNICATION);
    EXPECT_EQ(+record.backend, nullptr);
    EXPECT_EQ(+driver.cameraOpen, 0u);
    camera.silentTo.clear();
    Open();
    EXPECT_EQ(+driver.cameraOpen, 1u);
}

TEST_F(ZolkCameraTest, LoaderAtOpenIsBootModeAndLaterNeedsFirmware) {
    camera.programCode = kLoaderProgramCode;
    // Unlike KX_ERR_NO_CAMERA, this error leaves the session open, so the record has a back end
    // and must still be closed.
    EXPECT_EQ(KxOpenCamera(&record), KX_ERR_BOOT_MODE);
    EXPECT_NE(+record.backend, nullptr);
    EXPECT_EQ(+driver.cameraOpen, 1u);
    EXPECT_EQ(+driver.needsFirmware, 0u);
    // The tables are not asked for, as the loader would not answer V, and the name stays as it
    // was.
    EXPECT_EQ(camera.CountCommands("V"), 0u);
    EXPECT_STREQ(name, "keep");
    KxStatus status{};
    // The same camera state gives a different error here than at open: callers have to handle both
    // codes.
    EXPECT_EQ(KxGetStatus(&record, &status, nullptr), KX_ERR_NEEDS_FIRMWARE);
}

TEST_F(ZolkCameraTest, StatusRecords) {
    AddPicture(100);
    camera.battery = 411;
    Open();
    KxStatus status{};
    KxZolkStatusDetail detail{};
    ASSERT_EQ(KxGetStatus(&record, &status, &detail), KX_OK);
    // Each digit of the V1234 token gets a byte of its own, hence 0x01020304 and not 0x1234.
    EXPECT_EQ(+status.cameraValue, 0x01020304);
    EXPECT_EQ(+status.picturesStored, 1);
    EXPECT_EQ(+status.picturesLeft, 20);
    EXPECT_EQ(+status.thumbnailWidth, 96);
    EXPECT_EQ(+status.thumbnailHeight, 64);
    EXPECT_EQ(+status.pictureWidth, 756);
    EXPECT_EQ(+status.pictureHeight, 504);
    // The expected clock comes from the same conversion and not from constants, because the
    // conversion uses local time and constants would tie the test to one time zone.
    const ZolkClock clock = ZolkClockFromCameraTime(camera.cameraTime);
    EXPECT_EQ(+status.clock.year, clock.year);
    EXPECT_EQ(+status.clock.seconds, clock.second);
    EXPECT_EQ(+detail.battery, 100);
    EXPECT_EQ(+detail.powerFlag, 1);
    EXPECT_EQ(+detail.picturesLeftStandard, 20);
    EXPECT_EQ(+detail.picturesLeftFine, 0);
}

TEST_F(ZolkCameraTest, SettingsReadBack) {
    Open();
    char owner[40] = {};
    // The caller supplies the buffer for the owner; the call fills it with the camera's number.
    KxClockConfig clock{{}, owner};
    KxZolkCameraConfig config{};
    ASSERT_EQ(KxGetConfig(&record, &clock, &config), KX_OK);
    EXPECT_STREQ(owner, "123456");
    // The delay is the top byte of the configuration word: 0x0A in the fake camera's default.
    EXPECT_EQ(+config.powerOffDelay, 10);
    EXPECT_EQ(+config.configBytes[13 - 3], 1);  // byte 3
    EXPECT_EQ(+config.configBytes[13], 1);      // byte 1 (bit 3 of the word)
    // The SDK counts exposure time in units ten times finer than the camera's, so 950 on the line
    // reads back as 9500.
    EXPECT_EQ(+config.exposureTime, 9500);
    EXPECT_EQ(+config.apertureCode, 35);
}

TEST_F(ZolkCameraTest, SettingsWithoutClockKeepTheName) {
    Open();
    std::strcpy(name, "keep");
    KxZolkCameraConfig config = ValidConfig();
    ASSERT_EQ(KxSetConfig(&record, nullptr, &config), KX_OK);
    EXPECT_STREQ(name, "keep");
    EXPECT_EQ(ZolkUnpackConfig(camera.configWord)[14], 30);
    // Exposure and aperture go out in an X command, which is left out while the manual exposure
    // entry is 0, as it is in ValidConfig.
    EXPECT_EQ(camera.CountCommands("X"), 0u);
}

TEST_F(ZolkCameraTest, ManualExposureIsAdjustedToTheAperture) {
    Open();
    KxZolkCameraConfig config = ValidConfig();
    config.configBytes[13] = 1;
    config.apertureCode = 35;
    config.exposureTime = 1000;
    ASSERT_EQ(KxSetConfig(&record, nullptr, &config), KX_OK);
    // 1000 in SDK units is 100 for the camera, too short for aperture 35, so 950 is sent instead.
    // X is the last command of the call.
    EXPECT_EQ(camera.commands.back(),
              "X" + FakeZolkCamera::Hex(35, 4) + FakeZolkCamera::Hex(950, 8));
    // The adjusted values are written back into the caller's structure, so the second half must
    // set both fields anew.
    EXPECT_EQ(+config.exposureTime, 9500);
    EXPECT_EQ(+config.apertureCode, 35);

    config.apertureCode = 33;  // not a camera aperture
    config.exposureTime = 30000000;
    ASSERT_EQ(KxSetConfig(&record, nullptr, &config), KX_OK);
    // 33 is nearer to 35 but becomes 28, so the choice is not simply the nearest value. The
    // exposure time is cut down to an upper limit.
    EXPECT_EQ(+config.apertureCode, 28);
    EXPECT_EQ(+config.exposureTime, 20000000);
}

TEST_F(ZolkCameraTest, SettingsAreTestedBeforeAnythingIsSent) {
    Open();
    const size_t before = camera.commands.size();
    KxZolkCameraConfig config = ValidConfig();
    config.configBytes[13 - 8] = 6;  // byte 8: 1..5
    EXPECT_EQ(KxSetConfig(&record, nullptr, &config), KX_ERR_PARAMETER);
    config = ValidConfig();
    char badId[] = "12x";
    KxClockConfig clock{{0, 0, 12, 1, 5, 99, 0, 0, 0}, badId};
    EXPECT_EQ(KxSetConfig(&record, &clock, &config), KX_ERR_PARAMETER);
    // 16777216 is 2 to the 24th, one more than the largest number accepted, 0xFFFFFF.
    char tooLarge[] = "16777216";
    clock.owner = tooLarge;
    EXPECT_EQ(KxSetConfig(&record, &clock, nullptr), KX_ERR_PARAMETER);
    // Without an owner, the year 137, or 2037, is the one thing left to refuse.
    clock.owner = nullptr;
    clock.clock.year = 137;
    EXPECT_EQ(KxSetConfig(&record, &clock, nullptr), KX_ERR_PARAMETER);
    // Only the link checks' short status went out.
    for (size_t i = before; i < camera.commands.size(); ++i) EXPECT_EQ(camera.commands[i], "J");
}

TEST_F(ZolkCameraTest, ClockAndNumberAreSentAndNameTheCamera) {
    Open();
    char id[] = "654321";
    // The clock's fields run seconds, minutes, hours, day, month, year, the reverse of the order
    // in which ZolkCameraTime takes its date and time parts.
    KxClockConfig clock{{30, 15, 10, 2, 3, 110, 0, 0, 0}, id};
    ASSERT_EQ(KxSetConfig(&record, &clock, nullptr), KX_OK);
    EXPECT_STREQ(name, "654321");
    EXPECT_EQ(camera.idNumber, 654321u);
    EXPECT_EQ(camera.cameraTime, ZolkCameraTime(3, 2, 110, 10, 15, 30));
    // The number's eight digits are followed by four of its check value. The fake camera stores
    // the number without testing the check, so the comparison of the text is what covers it.
    EXPECT_EQ(camera.commands.back(), "Z" + FakeZolkCamera::Hex(654321, 8) +
                                          FakeZolkCamera::Hex(ZolkIdCheckValue(654321), 4));
}

TEST_F(ZolkCameraTest, QualitySettingsAreRefusedWhilePicturesAreStored) {
    AddPicture(100);
    Open();
    KxZolkCameraConfig config = ValidConfig();
    config.configBytes[12] = 1;  // the camera has quality 0
    EXPECT_EQ(KxSetConfig(&record, nullptr, &config), KX_ERR_NOT_ACCEPTED);
    // The whole configuration word is held back, not just the quality setting.
    EXPECT_EQ(camera.CountCommands("W"), 0u);
}

TEST_F(ZolkCameraTest, ResetConfirmsWithAcknowledgeModeOn) {
    Open();
    ASSERT_EQ(KxResetCamera(&record), KX_OK);
    // Guards the index below, which would wrap around with fewer than two commands.
    ASSERT_GE(camera.commands.size(), 2u);
    const std::string& w = camera.commands[camera.commands.size() - 2];
    // W turns the acknowledge mode on, so that the N after it is confirmed. N then turns the mode
    // off in the camera, and the host's copy must follow or it would wait for confirmations that
    // do not come.
    EXPECT_EQ(ZolkUnpackConfig(FakeZolkCamera::FromHexText(w.substr(1)))[13], 1);
    EXPECT_EQ(camera.commands.back(), "N");
    EXPECT_EQ(camera.ackMode, 0u);
    EXPECT_EQ(State().link->ackMode, 0u);
}

TEST_F(ZolkCameraTest, DeleteCases) {
    camera.configWord &= ~(1u << 5);  // byte 3: single pictures may not be erased
    Open();
    EXPECT_EQ(KxDeletePicture(&record, 3), KX_ERR_PARAMETER);
    // -1 stands for all pictures. With none stored the call succeeds without sending an E.
    EXPECT_EQ(KxDeletePicture(&record, -1), KX_OK);  // nothing stored
    EXPECT_EQ(camera.CountCommands("E"), 0u);

    // Added behind the host's back after the open, so the delete works only if the host asks the
    // camera for its count again.
    AddPicture(100);
    AddPicture(100, 2);
    ASSERT_EQ(KxDeletePicture(&record, -1), KX_OK);
    EXPECT_TRUE(camera.pictures.empty());
    EXPECT_EQ(camera.CountCommands("E????"), 1u);
    EXPECT_EQ(camera.CountCommands("W"), 2u);  // acknowledge mode on and off
    EXPECT_EQ(camera.ackMode, 0u);

    AddPicture(100);
    camera.refuse = true;
    // The refusal is a NAK to E, which the caller sees as a communication error.
    EXPECT_EQ(KxDeletePicture(&record, -1), KX_ERR_COMMUNICATION);
}

TEST_F(ZolkCameraTest, TakingAPicture) {
    camera.picturesLeft = 0;
    Open();
    KxPictInfo info{};
    EXPECT_EQ(KxTakePicture(&record, 0, &info, nullptr), KX_ERR_MEMORY_FULL);
    EXPECT_EQ(camera.CountCommands("T"), 0u);

    // Changed without a new open: the host must read the free count afresh for each picture.
    camera.picturesLeft = 5;
    AddPicture(100);
    KxZolkPictDetail detail{};
    ASSERT_EQ(KxTakePicture(&record, 0, &info, &detail), KX_OK);
    // One Y in all, so the attempt that failed for lack of memory sent none.
    EXPECT_EQ(camera.CountCommands("Y"), 1u);
    EXPECT_EQ(camera.CountCommands("T????"), 1u);
    EXPECT_EQ(+info.number, 2);
    // 3000 is the size of the picture that the fake camera's T adds; the rest is what the SDK adds
    // to the compressed data.
    EXPECT_EQ(+info.fileSize, 3000u + 19584u);
    EXPECT_EQ(+info.nativeSize, +info.fileSize);
    EXPECT_EQ(+detail.exposureTime, 9500);
    EXPECT_EQ(camera.ackMode, 0u);
}

TEST_F(ZolkCameraTest, PreviewAndCardExportsAreTarqOnly) {
    // Opened first, so that the refusals come from the kind of camera and not from a missing
    // session.
    Open();
    KxPreviewInfo preview{};
    EXPECT_EQ(KxPreviewGetInfo(&record, &preview), KX_ERR_UNSUPPORTED);
    EXPECT_EQ(KxPreviewErase(&record), KX_ERR_UNSUPPORTED);
    EXPECT_EQ(KxCopyMemToCard(&record, -1), KX_ERR_UNSUPPORTED);
}

TEST_F(ZolkCameraTest, CloseReturnsTheCameraTo9600) {
    Open();
    ASSERT_EQ(KxCloseCamera(&record), KX_OK);
    // 9600 and 16-byte blocks are also what a break leaves, so the camera is handed over in the
    // state in which it starts.
    EXPECT_EQ(camera.rate, 9600u);
    EXPECT_EQ(camera.blockSize, 16u);
    EXPECT_EQ(+record.backend, nullptr);
    EXPECT_EQ(+driver.cameraOpen, 0u);
}

}  // namespace
}  // namespace velmora::zolk::testing
