/*
 * Drives the simulated camera through whole conversations and checks the bytes it sends. Each test
 * first queues the host's commands and acknowledgements, then calls Run, and only afterwards reads
 * the line and the camera's final state. Commands that must stay silent are proved by the exact
 * byte sequence or by AtEnd, so leftover bytes count as failures.
 */
#include "camsim/zolk_camera.h"

#include <gtest/gtest.h>

#include "camsim/scripted_camera_test.h"

namespace velmora::camsim {
namespace {

class FakeZolkImaging final : public ZolkImaging {
  public:
    std::vector<uint8_t> CompressionTable() const override {
        return std::vector<uint8_t>(zolk::kTableAnswerSize, 1);
    }
    void ColourMatrix(double (&matrix)[3][4]) const override {
        for (auto& row : matrix) {
            for (double& v : row) v = 0.5;
        }
    }
    std::optional<ZolkShot> Shoot(const RgbImage& picture, std::string*) const override {
        ZolkShot shot;
        // The fixed 3000 bytes let a test predict the size in the picture header: 0xBB8, written
        // ";;8" in camera digits.
        shot.compressed.assign(3000, picture.Pixel(0, 0)[1]);
        shot.thumbnail.assign(zolk::kRawThumbnailSize, 0x44);
        return shot;
    }
};

std::vector<uint8_t> Cmd(const std::string& text) {
    // The whole buffer starts as ESC and the text is copied in from index 1, which leaves the ESC
    // in front of the command.
    std::vector<uint8_t> bytes(text.size() + 1, 0x1B);
    std::copy(text.begin(), text.end(), bytes.begin() + 1);
    return bytes;
}

// Reads back the camera's blocks, checking each check byte.
class Answer {
  public:
    // Keeps a reference and not a copy, so the vector must outlive this reader.
    explicit Answer(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    // Past the end it yields 0xEE, a value no test here expects, so a short answer fails the
    // comparison instead of reading out of bounds.
    uint8_t Byte() { return pos_ < bytes_.size() ? bytes_[pos_++] : 0xEE; }
    // The last byte of a block is the XOR of the others, so a block of 16 carries 15 data bytes.
    // For 127 bytes that makes nine blocks, of which the last gives 7; its padding enters the
    // check but not the result.
    std::vector<uint8_t> Blocks(size_t length, size_t blockSize, bool expectGood = true) {
        std::vector<uint8_t> data;
        while (data.size() < length) {
            if (pos_ + blockSize > bytes_.size()) {
                ADD_FAILURE() << "answer too short";
                return data;
            }
            uint8_t x = 0;
            for (size_t i = 0; i < blockSize - 1; ++i) x ^= bytes_[pos_ + i];
            // With expectGood false a correct check byte is the failure, which lets a test demand
            // a damaged block.
            EXPECT_EQ(x == bytes_[pos_ + blockSize - 1], expectGood);
            const size_t take = std::min(blockSize - 1, length - data.size());
            data.insert(data.end(), bytes_.begin() + pos_, bytes_.begin() + pos_ + take);
            pos_ += blockSize;
        }
        return data;
    }
    bool AtEnd() const { return pos_ == bytes_.size(); }

  private:
    const std::vector<uint8_t>& bytes_;
    size_t pos_ = 0;
};

class ZolkCameraTest : public ScriptedCameraTest<ZolkCamera, FakeZolkImaging> {
  protected:
    void Acks(int n, uint32_t rate = 0) {
        for (int i = 0; i < n; ++i) line_.HostSends({0x06}, rate);
    }
    void Run(unsigned pictures, bool loader = false, const std::string& faults = "") {
        ZolkCameraSetup setup;
        setup.pictures = pictures;
        setup.loader = loader;
        Serve(setup, faults);
    }
};

TEST_F(ZolkCameraTest, StatusInSixteenByteBlocksThenConfirmedCommandsInAcknowledgeMode) {
    Host(Cmd("S"));
    Acks(9);                                // 127 bytes in blocks of 15
    Host(Cmd("W" + ZolkHex(1u << 23, 8)));  // unconfirmed: acknowledge mode was off
    Host(Cmd("J"));
    Acks(1);
    Host(Cmd("Y"));
    Host(Cmd("N"));
    Host(Cmd("Y"));  // acknowledge mode off again
    Run(2);
    Answer a(line_.Sent());
    const std::vector<uint8_t> status = a.Blocks(127, 16);
    const std::string text(status.begin(), status.end());
    EXPECT_EQ(text.rfind("S0012 V1203 C", 0), 0u) << text;
    EXPECT_NE(text.find(" N0002 "), std::string::npos);
    EXPECT_EQ(a.Byte(), 0x06);  // J now starts with ACK
    const std::vector<uint8_t> shortStatus = a.Blocks(15, 16);
    EXPECT_EQ(std::string(shortStatus.begin() + 12, shortStatus.begin() + 14), "02");
    EXPECT_EQ(a.Byte(), 0x06);
    EXPECT_EQ(a.Byte(), 0x04);
    EXPECT_EQ(a.Byte(), 0x06);  // N is confirmed, then acknowledge mode ends
    EXPECT_EQ(a.Byte(), 0x04);
    // Also shows that W and the second Y sent nothing, as both came while acknowledge mode was
    // off.
    EXPECT_TRUE(a.AtEnd());
    EXPECT_FALSE(camera_->AcknowledgeMode());
}

TEST_F(ZolkCameraTest, RateAndBlockSizeChangeAndABreakResetsThem) {
    Host(Cmd("O0008"), 9600);
    Host(Cmd("B000="), 9600);                   // 57600, unconfirmed
    Host(Cmd("J"), 9600);                       // noise now
    Host(Cmd("c0001000000000000000?"), 57600);  // picture 1, offset 0, 15 bytes
    Acks(1, 57600);
    line_.HostBreaks();
    Host(Cmd("J"), 9600);
    Acks(1, 9600);
    Run(1);
    EXPECT_EQ(line_.Rates(), (std::vector<uint32_t>{9600, 57600, 9600}));
    Answer a(line_.Sent());
    // O0008 selected blocks of 1024, so the 15 requested bytes arrive in one block filled up with
    // padding. The block after the break has 16 bytes again.
    const auto data = a.Blocks(15, 1024);
    EXPECT_EQ(data.size(), 15u);
    a.Blocks(15, 16);
    EXPECT_TRUE(a.AtEnd());
    EXPECT_EQ(camera_->BlockSize(), 16u);
}

TEST_F(ZolkCameraTest, RateChangeIsAcknowledgedInAcknowledgeAndDownloadMode) {
    ZolkConfig config = {0, 0, 0, 1, 0, 0, 1, 1, 3, 0, 1, 1, 3, 1, 60};
    Host(Cmd("W" + ZolkHex(ZolkPackConfig(config), 8)));  // unconfirmed; acknowledge mode on
    Host(Cmd("B000<"));                                   // 38400: ACK first
    Host(Cmd("N"), 38400);                                // confirmed, then off
    Host(Cmd("R"), 38400);                                // unconfirmed: into the loader
    Host(Cmd("O0007"), 38400);                            // confirmed in download mode
    Host(Cmd("B000:"), 38400);                            // ACK in download mode
    Run(1);
    // In order: ACK for the first B, ACK and 0x04 for N, the same pair for O, and ACK for the last
    // B. W and R add nothing, because acknowledge mode was off when each arrived.
    EXPECT_EQ(line_.Sent(), (std::vector<uint8_t>{0x06, 0x06, 0x04, 0x06, 0x04, 0x06}));
    EXPECT_EQ(line_.Rates(), (std::vector<uint32_t>{9600, 38400, 19200}));
    EXPECT_EQ(camera_->BlockSize(), 512u);
    EXPECT_TRUE(camera_->InLoader());
    EXPECT_TRUE(camera_->InDownloadMode());
}

TEST_F(ZolkCameraTest, BadBlockIsSentAgainAfterNakAndTheHeaderPrecedesTheThumbnail) {
    Host(Cmd("O0008"));
    Host(Cmd("A0002"));
    line_.HostSends({0x15, 0x06, 0x06, 0x06, 0x06});
    Run(2, false, "checksum@1");
    Answer a(line_.Sent());
    // The damaged first block is the header. The NAK brings it again, so the same 127 bytes are
    // read twice, and only the second copy must pass the check.
    a.Blocks(127, 1024, false);
    const auto header = a.Blocks(127, 1024);
    EXPECT_EQ(std::string(header.begin(), header.begin() + 9), "S00000;;8");  // 3000 bytes
    // Each block holds 1023 data bytes, so 3072 bytes need four blocks and the last carries three;
    // index 3071 lies in that tail.
    const auto thumbnail = a.Blocks(3072, 1024);
    EXPECT_EQ(thumbnail[3071], 0x44);
    EXPECT_TRUE(a.AtEnd());
}

TEST_F(ZolkCameraTest, TakeAndEraseFollowMemoryAndConfiguration) {
    ZolkConfig config = {0, 0, 0, 0, 0, 0, 1, 1, 3, 0, 1, 1, 3, 1, 60};  // single erase not allowed
    Host(Cmd("W" + ZolkHex(ZolkPackConfig(config), 8)));
    Host(Cmd("T????"));
    Host(Cmd("E0000"));
    Host(Cmd("E????"));
    // The check value makes 0x12, the number and itself add up to 0 in 16 bits: 0x12 + 0x123456 is
    // 0x123468, so the check is 0xCB98, sent as "<;98".
    Host(Cmd("Z00123456" + ZolkHex((0u - 0x12u - 0x123456u) & 0xFFFF, 4)));
    Host(Cmd("Z001234560000"));
    Run(23);  // one unit left
    Answer a(line_.Sent());
    EXPECT_EQ(a.Byte(), 0x06);
    EXPECT_EQ(a.Byte(), 0x04);  // 24th picture taken
    EXPECT_EQ(a.Byte(), 0x15);  // single erase refused
    EXPECT_EQ(a.Byte(), 0x06);
    EXPECT_EQ(a.Byte(), 0x04);  // all erased
    EXPECT_EQ(a.Byte(), 0x06);
    EXPECT_EQ(a.Byte(), 0x04);  // identification number with its check value
    EXPECT_EQ(a.Byte(), 0x15);  // wrong check value
    EXPECT_TRUE(a.AtEnd());
    EXPECT_EQ(camera_->PictureCount(), 0u);
    EXPECT_EQ(camera_->Identification(), 0x123456u);
}

TEST_F(ZolkCameraTest, LoaderTakesAFirmwareDownloadInFixedBlocks) {
    Host(Cmd("J"));  // the loader does not answer
    Host(Cmd("R"));  // unconfirmed: acknowledge mode is off
    Host(Cmd("D"));
    std::vector<uint8_t> image(zolk::kFirmwareImageSize, 0x11);
    const char* text = "Morvi";
    for (int i = 0; i < 5; ++i) image[i] = static_cast<uint8_t>(text[i] | 0x80);
    size_t at = 0;
    int blocks = 0;
    while (at < image.size()) {
        // Blocks stay 128 bytes long, but two carry less of the image. After 130 full blocks
        // (16510 bytes) comes a single byte, then 193 full blocks reach 41022, and a last one of
        // 65 ends at 41087: 325 in all.
        const size_t take = at == 16510 ? 1 : at >= 41022 ? 65 : 127;
        std::vector<uint8_t> block(128, 0);
        std::copy_n(image.begin() + at, take, block.begin());
        for (int i = 0; i < 127; ++i) block[127] ^= block[i];
        if (blocks == 7) {
            // Flipping one bit spoils the check byte and flipping it back restores it, so the same
            // block follows intact.
            block[127] ^= 1;  // once a bad block
            Host(block);
            block[127] ^= 1;
        }
        Host(block);
        at += take;
        ++blocks;
    }
    EXPECT_EQ(blocks, 325);
    Host(Cmd("S"));
    Acks(9);
    Run(0, true);
    Answer a(line_.Sent());
    EXPECT_EQ(a.Byte(), 0x06);  // D accepted
    // There are 326 replies for 325 blocks because block 7 is sent twice: NAK for the damaged
    // copy, then ACK. The silent J and R leave no bytes before them.
    for (int i = 0; i < 326; ++i) EXPECT_EQ(a.Byte(), i == 7 ? 0x15 : 0x06) << i;
    const auto status = a.Blocks(127, 16);
    // Program code 0012 instead of the loader's 0028 shows that the downloaded program is now
    // running.
    EXPECT_EQ(std::string(status.begin(), status.begin() + 5), "S0012");
    EXPECT_TRUE(a.AtEnd());
    EXPECT_FALSE(camera_->InLoader());
    EXPECT_FALSE(camera_->InDownloadMode());
}

}  // namespace
}  // namespace velmora::camsim
