// Clock, owner text and shooting settings of a Tarq camera through the
// SDK's exports: validation in order, the commands sent, the status read.
#include <cstring>

#include "picture_camera_fixture.h"
#include "tarq_exposure_code.h"

namespace velmora::tarq::testing {
namespace {

// Every field here passes its check, so a test that changes one of them knows which field caused
// the refusal.
KxCameraConfig ValidConfig() {
    KxCameraConfig config{};
    config.timing = 128;
    config.selfTimer = 10;
    config.flashMode = 1;
    config.quality = 17;
    config.zoom = 64;
    config.manualExposure = 0;
    config.adjustment = 10;
    config.lensMode = 1;
    config.keepExposure = 0;
    return config;
}

class TarqSettingsTest : public PictureCameraFixture {
  protected:
    void SetUp() override {
        // The base class sets up the camera that Open talks to, so it has to run first. A fatal
        // failure in SetUp keeps the test body from running.
        PictureCameraFixture::SetUp();
        ASSERT_EQ(Open(), KX_OK);
    }
    // The exports also read the status along the way. Leaving out 0x7F keeps those reads out of
    // the expected command lists.
    std::vector<uint8_t> SettingOpcodes() const {
        std::vector<uint8_t> opcodes;
        for (uint8_t opcode : camera.Opcodes()) {
            if (opcode != 0x7F) opcodes.push_back(opcode);
        }
        return opcodes;
    }
    // Searches from the newest packet back and returns null if the opcode was not sent. The
    // pointer leads into camera.packets, so it must not be kept across another call or a clear.
    const Bytes* LastPacket(uint8_t opcode) const {
        for (auto it = camera.packets.rbegin(); it != camera.packets.rend(); ++it) {
            if ((*it)[0] == opcode) return &*it;
        }
        return nullptr;
    }
    // Larger than the 32 characters of an owner text, because one test writes 33 and a terminator
    // here, and KxGetConfig fills it through config.owner.
    char owner[40] = "Owner";
};

TEST_F(TarqSettingsTest, CalendarIsValidatedBeforeTheClockIsSent) {
    struct Case {
        SHORT year, month, day;
        SHORT result;
    };
    // Months count from 0 and years from 1900, so {96, 1, 29} is 29 February 1996, valid in a leap
    // year, while the same day in 95 is not. {96, 3, 31} fails because April has 30 days. The year
    // range ends at 136, and 93 lies before it.
    const Case cases[] = {
        {96, 1, 29, KX_OK},
        {95, 1, 29, KX_ERR_PARAMETER},
        {96, 1, 30, KX_ERR_PARAMETER},
        {96, 3, 31, KX_ERR_PARAMETER},
        {96, 10, 30, KX_OK},
        {96, 0, 31, KX_OK},
        {136, 11, 31, KX_OK},
        {137, 0, 1, KX_ERR_PARAMETER},
        {93, 11, 31, KX_ERR_PARAMETER},
        {100, 12, 1, KX_ERR_PARAMETER},
        {100, 5, 0, KX_ERR_PARAMETER},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.year << "-" << c.month << "-" << c.day);
        camera.packets.clear();
        KxClockConfig config{};
        config.clock = {0, 30, 12, c.day, c.month, c.year, 0, 0, 0};
        config.owner = owner;
        EXPECT_EQ(KxSetConfig(&record, &config, nullptr), c.result);
        // A refused date must stop both commands: neither the clock (0x75) nor the owner text
        // (0x9E) may go out.
        EXPECT_EQ(SettingOpcodes(),
                  c.result == KX_OK ? (std::vector<uint8_t>{0x75, 0x9E}) : std::vector<uint8_t>{});
    }
    KxClockConfig late{};
    // The second value is 60, one too many where 30 was accepted above; the date itself is valid.
    late.clock = {0, 60, 12, 1, 1, 100, 0, 0, 0};
    late.owner = owner;
    EXPECT_EQ(KxSetConfig(&record, &late, nullptr), KX_ERR_PARAMETER);
}

TEST_F(TarqSettingsTest, OwnerTextGoesAs32PaddedBytesAndALongerOneIsRefusedAfterTheClock) {
    KxClockConfig config{};
    config.clock = {0, 0, 0, 1, 0, 100, 0, 0, 0};
    config.owner = owner;
    ASSERT_EQ(KxSetConfig(&record, &config, nullptr), KX_OK);
    ASSERT_EQ(camera.hostBlocks.size(), 1u);
    const Bytes& block = camera.hostBlocks[0];
    ASSERT_EQ(block.size(), 60u);
    EXPECT_EQ(block[0], 0x80);
    EXPECT_EQ(std::string(block.begin() + 1, block.begin() + 6), "Owner");
    // After the flag and the five letters, 58 - 5 = 53 data bytes remain and all must be zero; the
    // last byte, the checksum, is left out.
    EXPECT_EQ(Bytes(block.begin() + 6, block.end() - 1), Bytes(53, 0));

    camera.packets.clear();
    std::memset(owner, 'x', 33);
    owner[33] = '\0';
    EXPECT_EQ(KxSetConfig(&record, &config, nullptr), KX_ERR_PARAMETER);
    // The length is checked only when the text's turn comes, so the clock has already been set
    // when the call fails.
    EXPECT_EQ(SettingOpcodes(), (std::vector<uint8_t>{0x75}));
    config.owner = nullptr;
    EXPECT_EQ(KxSetConfig(&record, &config, nullptr), KX_ERR_PARAMETER);
}

TEST_F(TarqSettingsTest, ShootingSettingsGoInOrder) {
    KxCameraConfig config = ValidConfig();
    ASSERT_EQ(KxSetConfig(&record, nullptr, &config), KX_OK);
    EXPECT_EQ(SettingOpcodes(),
              (std::vector<uint8_t>{0x73, 0x82, 0x74, 0x72, 0x71, 0x78, 0x8B, 0x80, 0x81}));
    // These are codes, not the values given: self-timer 10 becomes 1, quality 17 becomes 2, zoom
    // 64 becomes 2, and adjustment 10 becomes 2 steps of 5.
    EXPECT_EQ((*LastPacket(0x74))[2], 1);
    EXPECT_EQ((*LastPacket(0x71))[2], 2);
    EXPECT_EQ((*LastPacket(0x78))[2], 2);
    EXPECT_EQ((*LastPacket(0x80))[2], 2);
    // Not keeping the exposure time lets the camera choose it.
    EXPECT_EQ(Bytes(LastPacket(0x81)->begin() + 2, LastPacket(0x81)->begin() + 6), Bytes(4, 0xFF));

    // Keeping it sends the current one from a fresh status.
    camera.packets.clear();
    // Status bytes 26 and 27 hold the time high byte first. It must arrive as the low half of the
    // four-byte parameter, with zeros in front.
    camera.status[26] = 0x12;
    camera.status[27] = 0x34;
    config.keepExposure = 1;
    ASSERT_EQ(KxSetConfig(&record, nullptr, &config), KX_OK);
    EXPECT_EQ(Bytes(LastPacket(0x81)->begin() + 2, LastPacket(0x81)->begin() + 6),
              (Bytes{0, 0, 0x12, 0x34}));
}

TEST_F(TarqSettingsTest, LensMode2SendsNoZoom) {
    KxCameraConfig config = ValidConfig();
    config.lensMode = 2;
    config.zoom = 50;
    EXPECT_EQ(KxSetConfig(&record, nullptr, &config), KX_OK);
    EXPECT_EQ(LastPacket(0x78), nullptr);
}

TEST_F(TarqSettingsTest, RefusalsStopAfterWhatWasAlreadySent) {
    struct Case {
        const char* what;
        void (*change)(KxCameraConfig&);
        // Each setting is checked just before its own command, so the last opcode shows how far
        // the call came. Timing 59 is refused after the lens mode (0x73) has gone out, and nothing
        // takes that command back.
        uint8_t lastOpcode;  // 0: nothing sent
    };
    const Case cases[] = {
        {"lens mode 3", [](KxCameraConfig& c) { c.lensMode = 3; }, 0},
        {"timing 59", [](KxCameraConfig& c) { c.timing = 59; }, 0x73},
        {"self-timer 5", [](KxCameraConfig& c) { c.selfTimer = 5; }, 0x82},
        {"flash 3", [](KxCameraConfig& c) { c.flashMode = 3; }, 0x74},
        {"quality 51", [](KxCameraConfig& c) { c.quality = 51; }, 0x72},
        {"zoom 51", [](KxCameraConfig& c) { c.zoom = 51; }, 0x71},
        {"zoom 101", [](KxCameraConfig& c) { c.zoom = 101; }, 0x71},
        {"exposure 5699 us",
         [](KxCameraConfig& c) {
             // The lower limit of 5700 us is tested with manual exposure on; the call turns manual
             // mode on (0x8B) before it refuses the time.
             c.manualExposure = 1;
             c.exposureTime = 5699;
         },
         0x8B},
        {"adjustment 80", [](KxCameraConfig& c) { c.adjustment = 80; }, 0x8B},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        camera.packets.clear();
        // Built anew for every case, so that a change does not carry over to the next one.
        KxCameraConfig config = ValidConfig();
        c.change(config);
        EXPECT_EQ(KxSetConfig(&record, nullptr, &config), KX_ERR_PARAMETER);
        const std::vector<uint8_t> sent = SettingOpcodes();
        EXPECT_EQ(sent.empty() ? 0 : sent.back(), c.lastOpcode);
    }
}

TEST_F(TarqSettingsTest, ExposureValuesAreCoded) {
    KxCameraConfig config = ValidConfig();
    config.adjustment = -12;
    ASSERT_EQ(KxSetConfig(&record, nullptr, &config), KX_OK);
    // Bit 0x80 is the sign and the rest counts steps of 5, rounded towards zero: -12 gives 0x82,
    // and 4 gives no step at all.
    EXPECT_EQ((*LastPacket(0x80))[2], 0x82);
    config.adjustment = 4;
    ASSERT_EQ(KxSetConfig(&record, nullptr, &config), KX_OK);
    EXPECT_EQ((*LastPacket(0x80))[2], 0x00);
    config.manualExposure = 1;
    config.exposureTime = 5700;
    ASSERT_EQ(KxSetConfig(&record, nullptr, &config), KX_OK);
    // With manual exposure the time is the last packet but one. The reference stays good because
    // nothing more is sent in this test.
    const Bytes& manual = camera.packets[camera.packets.size() - 2];
    EXPECT_EQ(manual[0], 0x81);
    // The time is sent in units of 10 us: 5700 becomes 570, or 0x23A, whose low byte 0x3A is the
    // last of the four parameter bytes.
    EXPECT_EQ(manual[5], 570 & 0xFF);
    EXPECT_EQ((*LastPacket(0x8B))[2], 1);
}

TEST_F(TarqSettingsTest, AZoomTheCameraRejectsIsAParameterError) {
    // Here the camera accepts the packet and then reports failure on completion, which is put down
    // to the value. A packet refused outright, as in the second call, counts as a communication
    // error.
    camera.completion[0x78] = 0x01;
    KxCameraConfig config = ValidConfig();
    EXPECT_EQ(KxSetConfig(&record, nullptr, &config), KX_ERR_PARAMETER);
    camera.refused = {0x78};
    EXPECT_EQ(KxSetConfig(&record, nullptr, &config), KX_ERR_COMMUNICATION);
}

TEST_F(TarqSettingsTest, SettingsAreReadFromTheStatus) {
    std::array<uint8_t, 113>& s = camera.status;
    s[10] = 200;   // timing
    // One byte holds two settings, the lens mode in the high half and the zoom code in the low
    // half.
    s[16] = 0x23;  // lens mode 2, zoom code 3
    // The sense is reversed: 0 in the status reads as keepExposure 1.
    s[17] = 0;     // keep exposure
    s[19] = 2;     // quality code
    s[20] = 1;     // flash
    s[21] = 0x83;  // adjustment -3 x 5
    s[23] = 1;     // manual
    s[26] = 0x03;  // 1000 x 10 us
    s[27] = 0xE8;
    s[28] = 9;
    s[29] = 1;
    KxClockConfig clockConfig{};
    clockConfig.owner = owner;
    KxCameraConfig config{};
    ASSERT_EQ(KxGetConfig(&record, &clockConfig, &config), KX_OK);
    // The text fills all 32 characters, so the terminator is the 33rd byte written to the buffer.
    EXPECT_STREQ(owner, "Picture camera owner, 32 chars..");
    EXPECT_EQ(+clockConfig.clock.year, 94);
    EXPECT_EQ(+config.timing, 200);
    EXPECT_EQ(+config.lensMode, 2u);
    EXPECT_EQ(+config.zoom, 50);
    EXPECT_EQ(+config.keepExposure, 1u);
    EXPECT_EQ(+config.quality, 17);
    EXPECT_EQ(+config.flashMode, 1u);
    EXPECT_EQ(+config.adjustment, -15);
    EXPECT_EQ(+config.manualExposure, 1u);
    EXPECT_EQ(+config.exposureTime, 10000);
    // The code is looked up from the exposure time: 0x03E8 is 1000, times 10 us is 10000, and that
    // gives 25.
    EXPECT_EQ(+config.exposureCode, 25);
    EXPECT_EQ(+config.settingsValue, 9);
    EXPECT_EQ(+config.selfTimer, 10);
    s[16] = 0x06;
    // Either configuration may be null, and then only the other one is read.
    ASSERT_EQ(KxGetConfig(&record, nullptr, &config), KX_OK);
    EXPECT_EQ(+config.zoom, 7);
}

TEST(TarqExposureCode, LookupFollowsTheThresholds) {
    struct Case {
        int32_t microseconds;
        int16_t code;
    };
    // Shorter times give higher codes. 1990 and 1989 sit on the two sides of a threshold, and the
    // ends hold: everything tested from 10000 up gives 25, and even 0 gives 155 rather than an
    // error.
    const Case cases[] = {{200000000, 25}, {67290, 25}, {10000, 25}, {5700, 45},
                          {4000, 66},      {1990, 151}, {1989, 155}, {0, 155}};
    for (const Case& c : cases) {
        EXPECT_EQ(TarqExposureTimeCode(c.microseconds), c.code) << c.microseconds;
    }
}

}  // namespace
}  // namespace velmora::tarq::testing
