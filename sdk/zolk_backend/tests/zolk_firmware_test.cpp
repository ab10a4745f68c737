// Firmware download into the camera's loader through KxLoadFirmware.
#include <cstring>
#include <string>
#include <vector>

#include "zolk_sdk_fixture.h"

namespace velmora::zolk::testing {
namespace {

// Sends a made-up firmware file through the SDK to the fake camera and compares the blocks the
// fake accepted with the image. FirmwareFile builds the input, Load passes it to KxLoadFirmware
// with the progress record, and Record adds each callback to the shared reports, which SetUp
// empties. The record must be opened before Load; with the camera in its loader, that open returns
// KX_ERR_BOOT_MODE and still leaves a record that Load accepts.
constexpr size_t kImageSize = 41087;

struct Report {
    ULONG stage;
    ULONG percent;
    std::string text;
};
std::vector<Report> reports;

LONG Record(ULONG stage, ULONG percent, const char* text, ULONG) {
    reports.push_back({stage, percent, text});
    return 1;
}

// Layout: 22 header bytes with the mark at 0 and the table count n at 8, high byte first, then n
// two-byte entries, then the image. With n = 3 the image starts at 22 + 6 = 28. The fixed seed
// makes two calls with the same n return equal files.
Bytes FirmwareFile(uint16_t n) {
    Bytes file(22 + 2 * size_t{n} + kImageSize, 0);
    std::memcpy(file.data(), "QFW!", 4);
    file[8] = static_cast<uint8_t>(n >> 8);
    file[9] = static_cast<uint8_t>(n);
    const size_t image = 22 + 2 * size_t{n};
    const Bytes body = RandomBytes(kImageSize, 9);
    std::copy(body.begin(), body.end(), file.begin() + static_cast<long>(image));
    const char text[] = "Morvi";
    // The image has to open with this text with the top bit set in each letter; FileChecks changes
    // one letter and gets KX_ERR_BAD_FIRMWARE.
    for (size_t i = 0; i < 5; ++i) file[image + i] = static_cast<uint8_t>(text[i] | 0x80);
    return file;
}

class ZolkFirmwareTest : public ZolkSdkTest {
  protected:
    void SetUp() override {
        ZolkSdkTest::SetUp();
        reports.clear();
    }
    SHORT Load(const Bytes& file) {
        return KxLoadFirmware(&record, file.data(), static_cast<LONG>(file.size()), &progress);
    }
    KxProgress progress{Record, 0};
};

TEST_F(ZolkFirmwareTest, LoaderTakesTheImageInFixedBlocks) {
    camera.programCode = kLoaderProgramCode;
    ASSERT_EQ(KxOpenCamera(&record), KX_ERR_BOOT_MODE);
    Bytes file = FirmwareFile(3);
    const Bytes kept = FirmwareFile(3);
    ASSERT_EQ(Load(file), KX_OK);
    EXPECT_EQ(file, kept);  // the caller's image stays as it was
    EXPECT_EQ(camera.CountCommands("R"), 1u);
    ASSERT_EQ(camera.firmwareBlocks.size(), 325u);

    const uint8_t* image = file.data() + 28;
    const Bytes& first = camera.firmwareBlocks[0];
    // The first ten image bytes arrive with the top bit cleared; from the eleventh on they arrive
    // unchanged.
    for (size_t i = 0; i < 10; ++i) EXPECT_EQ(first[i], image[i] & 0x7F) << i;
    EXPECT_EQ(first[10], image[10]);
    // 130 blocks of 127 bytes carry 16510 bytes, so this block holds image[16510] alone, padded
    // with zeros. Byte 127 is the check byte, which equals the single data byte here.
    const Bytes& single = camera.firmwareBlocks[130];  // the 131st block
    EXPECT_EQ(single[0], image[16510]);
    EXPECT_TRUE(
        std::all_of(single.begin() + 1, single.end() - 1, [](uint8_t b) { return b == 0; }));
    EXPECT_EQ(single[127], image[16510]);
    const Bytes& last = camera.firmwareBlocks.back();
    EXPECT_EQ(last[64], image[41086]);
    EXPECT_EQ(last[65], 0);

    ASSERT_EQ(reports.size(), 326u);
    EXPECT_EQ(reports[0].stage, static_cast<ULONG>(KX_STAGE_BEGIN));
    EXPECT_EQ(reports[0].text, KX_TEXT_FIRMWARE_BEGIN);
    size_t position = 0;
    for (size_t block = 0; block < 325; ++block) {
        // 130 x 127 + 1 + 193 x 127 + 65 = 41087, the whole image.
        position += block < 130 ? 127 : block == 130 ? 1 : block < 324 ? 127 : 65;
        EXPECT_EQ(reports[block + 1].percent, position * 100 / kImageSize) << block;
    }
    EXPECT_EQ(position, kImageSize);
    EXPECT_EQ(reports.back().stage, static_cast<ULONG>(KX_STAGE_END));
    EXPECT_EQ(reports.back().percent, 100u);
    EXPECT_EQ(reports.back().text, KX_TEXT_FIRMWARE_END);
    EXPECT_EQ(reports[1].text, KX_TEXT_FIRMWARE);
    EXPECT_EQ(State().link->downloadMode, 0u);
}

TEST_F(ZolkFirmwareTest, RunningCameraIsPutIntoItsLoaderFirst) {
    Open();
    ASSERT_EQ(Load(FirmwareFile(1)), KX_OK);
    EXPECT_EQ(camera.CountCommands("R"), 1u);
    EXPECT_EQ(camera.CountCommands("D"), 1u);
    EXPECT_EQ(camera.firmwareBlocks.size(), 325u);
}

TEST_F(ZolkFirmwareTest, FailuresCountTogetherAcrossTheDownload) {
    // Refused commands and rejected blocks share one count: one NAK and two rejections end the
    // download, while two rejections alone do not.
    const struct {
        int commandNaks;
        int rejections;
        SHORT result;
        size_t accepted;
    } cases[] = {
        {0, 2, KX_OK, 325},
        {1, 2, KX_ERR_COMMUNICATION, 5},  // fails at the second rejection
        {3, 0, KX_OK, 325},
        {4, 0, KX_ERR_COMMUNICATION, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.commandNaks * 10 + c.rejections);
        camera.programCode = kLoaderProgramCode;
        if (record.backend == nullptr) {
            ASSERT_EQ(KxOpenCamera(&record), KX_ERR_BOOT_MODE);
        }
        camera.firmwareBlocks.clear();
        camera.downloadCommandNaks = c.commandNaks;
        // Block 5 counts from 0, so a failure there leaves blocks 0 to 4 accepted.
        camera.rejectedBlocks = {{5, c.rejections}};
        EXPECT_EQ(Load(FirmwareFile(2)), c.result);
        EXPECT_EQ(camera.firmwareBlocks.size(), c.accepted);
    }
}

TEST_F(ZolkFirmwareTest, FileChecks) {
    camera.programCode = kLoaderProgramCode;
    ASSERT_EQ(KxOpenCamera(&record), KX_ERR_BOOT_MODE);
    const size_t sent = camera.commands.size();
    Bytes file = FirmwareFile(4);
    file.pop_back();  // one byte short of the image
    EXPECT_EQ(Load(file), KX_ERR_PARAMETER);
    // Without the mark this still gives KX_ERR_PARAMETER, so the length is judged before the
    // content.
    Bytes tiny(8, 'Q');
    EXPECT_EQ(Load(tiny), KX_ERR_PARAMETER);
    file = FirmwareFile(4);
    file[0] = 'X';
    EXPECT_EQ(Load(file), KX_ERR_BAD_FIRMWARE);
    file = FirmwareFile(4);
    // With n = 4 the image starts at 30, so this replaces the fifth letter of the text.
    file[30 + 4] = 'j';
    EXPECT_EQ(Load(file), KX_ERR_BAD_FIRMWARE);
    EXPECT_EQ(camera.commands.size(), sent);  // nothing went to the camera

    // A table count of 0 is refused by the download, after the loader entry.
    EXPECT_EQ(Load(FirmwareFile(0)), KX_ERR_PARAMETER);
    EXPECT_EQ(camera.CountCommands("R"), 1u);
    EXPECT_EQ(camera.CountCommands("D"), 0u);
}

}  // namespace
}  // namespace velmora::zolk::testing
