#include "camsim/wemb_camera.h"

#include <gtest/gtest.h>

#include "camsim/scripted_camera_test.h"

namespace velmora::camsim {
namespace {

class FakeWembImaging final : public WembImaging {
  public:
    size_t pictureSize = 612;
    std::optional<std::vector<uint8_t>> coded;  // sent in place of the counting bytes
    std::optional<std::vector<uint8_t>> PictureData(const RgbImage& picture,
                                                    std::string*) const override {
        if (coded) return coded;
        std::vector<uint8_t> data(pictureSize);
        for (size_t i = 0; i < data.size(); ++i) data[i] = static_cast<uint8_t>(i);
        data[0] = picture.Pixel(0, 0)[0];
        return data;
    }
    std::optional<std::vector<uint8_t>> ThumbnailData(const RgbImage&,
                                                      std::string*) const override {
        return std::vector<uint8_t>(2808, 0x33);
    }
};

// Takes exactly two letters of `name` and puts them before the parameters: Command("CB", {11}) is
// 'C', 'B', 11.
std::vector<uint8_t> Command(const char* name, std::vector<uint8_t> params = {}) {
    params.insert(params.begin(), name, name + 2);
    return params;
}

// Reads back what the camera sent.
class Answer {
  public:
    explicit Answer(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    // Past the end it gives 0xEE and stays where it is, so a short answer is not read out of
    // range.
    uint8_t Byte() { return pos_ < bytes_.size() ? bytes_[pos_++] : 0xEE; }
    // A framed block: its data, checking the frame and the checksum.
    std::vector<uint8_t> Block(bool expectGoodChecksum = true) {
        EXPECT_EQ(Byte(), 0x02);
        const size_t length = (Byte() << 8) | Byte();
        EXPECT_LE(pos_ + length + 2, bytes_.size());
        std::vector<uint8_t> data(bytes_.begin() + pos_, bytes_.begin() + pos_ + length);
        pos_ += length;
        Byte();  // trailer
        // The checksum covers the two length bytes, the data and the trailer, but not the leading
        // 0x02. For a block of 100 that is 103 bytes, starting one byte after the 0x02.
        const std::span<const uint8_t> covered(bytes_.data() + pos_ - length - 3, length + 3);
        EXPECT_EQ(Byte() == WembChecksum(covered), expectGoodChecksum);
        return data;
    }
    bool AtEnd() const { return pos_ == bytes_.size(); }

  private:
    // Held by reference, so the vector must outlive the Answer.
    const std::vector<uint8_t>& bytes_;
    size_t pos_ = 0;
};

class WembCameraTest : public ScriptedCameraTest<WembCamera, FakeWembImaging> {
  protected:
    // The host's side of one transaction that the camera acknowledges.
    void Transaction(const std::vector<uint8_t>& command, uint32_t rate) {
        // ENQ opens the transaction, and the final 0x06 accepts the checksum that the camera
        // echoes for the command.
        line_.HostSends({0x05}, rate);
        line_.HostSends(command, rate);
        line_.HostSends({0x06}, rate);
    }
    // `count` is the number of pictures the camera holds, which is what MP answers in these tests.
    void Run(unsigned count, const std::string& faults = "") { Serve(count, faults); }
    // The camera's side: 0x06 for the ENQ, then the command's checksum for the host to accept or
    // refuse. Data that belongs to the command comes after these two bytes.
    void ExpectTransaction(Answer& a, const std::vector<uint8_t>& command) {
        EXPECT_EQ(a.Byte(), 0x06);
        EXPECT_EQ(a.Byte(), WembChecksum(command));
    }
};

TEST(WembChecksum, IsTheInvertedByteSum) {
    const uint8_t abc[] = {'a', 'b', 'c'};
    // 97 + 98 + 99 = 294 = 0x126; the low byte 0x26 inverted is 0xD9.
    EXPECT_EQ(WembChecksum(abc), 0xD9);
}

TEST_F(WembCameraTest, SpeedChangeCountAndAPictureInFramedBlocks) {
    // Parameter 11 asks for 38400. The transaction itself still runs at 9600 and the next one at
    // the new rate.
    Transaction(Command("CB", {11}), 9600);
    Transaction(Command("MP"), 38400);
    Transaction(Command("DA", {2}), 38400);
    Transaction(Command("PP", {0x02, 0x00}), 38400);
    Transaction(Command("MG"), 38400);
    // 0x12 starts the transfer, then one 0x06 accepts each of the three blocks, the empty one
    // included.
    line_.HostSends({0x12, 0x06, 0x06, 0x06}, 38400);
    // After QX the camera is back at 9600, so the last MP is sent at that rate.
    Transaction(Command("QX"), 38400);
    Transaction(Command("MP"), 9600);
    Run(4);
    Answer a(line_.Sent());
    ExpectTransaction(a, Command("CB", {11}));
    ExpectTransaction(a, Command("MP"));
    EXPECT_EQ(a.Byte(), 4);
    ExpectTransaction(a, Command("DA", {2}));
    ExpectTransaction(a, Command("PP", {0x02, 0x00}));
    ExpectTransaction(a, Command("MG"));
    // 612 bytes: a block of 512, one of 100, then the empty block.
    EXPECT_EQ(a.Block().size(), 512u);
    const auto second = a.Block();
    ASSERT_EQ(second.size(), 100u);
    // The last byte has index 611, and 611 - 512 = 99, so the second block carries on exactly
    // where the first ended.
    EXPECT_EQ(second[99], static_cast<uint8_t>(611));
    EXPECT_TRUE(a.Block().empty());
    ExpectTransaction(a, Command("QX"));
    ExpectTransaction(a, Command("MP"));
    EXPECT_EQ(a.Byte(), 4);
    EXPECT_TRUE(a.AtEnd());
    EXPECT_EQ(line_.Rates(), (std::vector<uint32_t>{9600, 38400, 9600}));
}

TEST_F(WembCameraTest, RefusedEchoHasNoEffectAndBytesAtTheWrongRateAreNoise) {
    line_.HostSends({0x05}, 9600);
    line_.HostSends(Command("CB", {11}), 9600);
    line_.HostSends({0x15}, 9600);      // host refuses the echo: no speed change
    Transaction(Command("MP"), 38400);  // noise at 9600
    Transaction(Command("MP"), 9600);
    Run(2);
    Answer a(line_.Sent());
    // The echo goes out before the host refuses it, so these two bytes are present although the
    // rate stays the same.
    ExpectTransaction(a, Command("CB", {11}));
    ExpectTransaction(a, Command("MP"));
    EXPECT_EQ(a.Byte(), 2);
    EXPECT_TRUE(a.AtEnd());
    EXPECT_EQ(camera_->Rate(), 9600u);
}

TEST_F(WembCameraTest, ThumbnailWithABadChecksumFaultIsSentAgainAfterNak) {
    Transaction(Command("DH", {1}), 0);
    Transaction(Command("PP", {0x02, 0x00}), 0);
    Transaction(Command("MK"), 0);
    line_.HostSends({0x12, 0x15, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06, 0x06});
    Run(1, "checksum@2");
    Answer a(line_.Sent());
    ExpectTransaction(a, Command("DH", {1}));
    ExpectTransaction(a, Command("PP", {0x02, 0x00}));
    ExpectTransaction(a, Command("MK"));
    size_t total = a.Block().size();
    const auto bad = a.Block(false);
    const auto again = a.Block(true);
    EXPECT_EQ(bad, again);
    total += again.size();
    // One repeat and the closing empty block bring the six data blocks to eight sends, one for
    // each host reply after the 0x12. Only one block of the repeated pair is added to the total.
    for (int i = 0; i < 4; ++i) total += a.Block().size();
    EXPECT_EQ(total, 2808u);
    EXPECT_TRUE(a.Block().empty());
    EXPECT_TRUE(a.AtEnd());
}

TEST_F(WembCameraTest, UnselectedOrMissingPictureGivesAnEmptyTransfer) {
    // The camera holds two pictures, so 9 names none. The command is acknowledged all the same,
    // and the transfer is just the closing empty block.
    Transaction(Command("DA", {9}), 0);
    Transaction(Command("MG"), 0);
    line_.HostSends({0x12, 0x06});
    Run(2);
    Answer a(line_.Sent());
    ExpectTransaction(a, Command("DA", {9}));
    ExpectTransaction(a, Command("MG"));
    EXPECT_TRUE(a.Block().empty());
    EXPECT_TRUE(a.AtEnd());
}

TEST_F(WembCameraTest, FaultsRefuseSilenceAndDrop) {
    for (int i = 0; i < 4; ++i) Transaction(Command("MP"), 0);
    // The numbers count transactions from 1: the first gets 0x15, the second nothing, the third a
    // normal answer, and the fourth ends with the line hung up.
    Run(3, "nak@1,silent@2,drop@4");
    Answer a(line_.Sent());
    EXPECT_EQ(a.Byte(), 0x15);
    // Transaction 2 is unanswered; its command bytes are ignored until the next ENQ.
    ExpectTransaction(a, Command("MP"));
    EXPECT_EQ(a.Byte(), 3);
    EXPECT_TRUE(a.AtEnd());
    EXPECT_TRUE(line_.HungUp());
}

// The cut keeps the header and half the scan, but never parts a 0xFF from the
// byte stuffed after it, and the segment lengths add up to what is left.
TEST_F(WembCameraTest, ACutPictureTellsItsShorterScanAndKeepsStuffedPairsWhole) {
    std::vector<uint8_t> coded(136 + 476, 0x11);
    const uint8_t header[] = {0, 3, 0x01, 0x2C, 0, 100, 0, 76};  // scan lengths 300, 100, 76
    std::copy(std::begin(header), std::end(header), coded.begin());
    coded[373] = 0xFF;  // the half falls between it and its stuffed byte
    coded[374] = 0x00;
    imaging_.coded = coded;
    Transaction(Command("DA", {2}), 0);
    Transaction(Command("PP", {0x02, 0x00}), 0);
    Transaction(Command("MG"), 0);
    line_.HostSends({0x12, 0x06, 0x06});
    Transaction(Command("DA", {1}), 0);
    Transaction(Command("MG"), 0);
    line_.HostSends({0x12, 0x06, 0x06, 0x06});
    Run(2, "cut@2");
    Answer a(line_.Sent());
    ExpectTransaction(a, Command("DA", {2}));
    ExpectTransaction(a, Command("PP", {0x02, 0x00}));
    ExpectTransaction(a, Command("MG"));
    const std::vector<uint8_t> cut = a.Block();
    EXPECT_TRUE(a.Block().empty());
    ASSERT_EQ(cut.size(), 375u);
    EXPECT_EQ(cut[374], 0x00);
    EXPECT_EQ(std::vector<uint8_t>(cut.begin(), cut.begin() + 2), (std::vector<uint8_t>{0, 3}));
    // 239 scan bytes left: all of them told as luminance.
    EXPECT_EQ(std::vector<uint8_t>(cut.begin() + 2, cut.begin() + 8),
              (std::vector<uint8_t>{0, 239, 0, 0, 0, 0}));
    EXPECT_TRUE(std::equal(cut.begin() + 8, cut.end(), coded.begin() + 8));
    // The other picture is whole.
    ExpectTransaction(a, Command("DA", {1}));
    ExpectTransaction(a, Command("MG"));
    std::vector<uint8_t> whole = a.Block();
    const std::vector<uint8_t> rest = a.Block();
    whole.insert(whole.end(), rest.begin(), rest.end());
    EXPECT_EQ(whole, coded);
    EXPECT_TRUE(a.Block().empty());
    EXPECT_TRUE(a.AtEnd());
}

}  // namespace
}  // namespace velmora::camsim
