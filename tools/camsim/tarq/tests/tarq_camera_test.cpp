/*
 * Drives the simulated camera through scripted host sessions and checks the bytes it sends back. A
 * test queues the whole host side with Host, then calls Run, which builds the camera and serves
 * the script to its end. The bytes the camera sent are examined afterwards, mostly through an
 * Answer that consumes them in order. Since nothing in the script reacts to the camera,
 * acknowledgements, repeat requests and cancels must be queued exactly where the camera will read
 * them. State that does not show on the line is checked through the camera object.
 */
#include "camsim/tarq_camera.h"

#include <gtest/gtest.h>

#include <cstring>

#include "camsim/scripted_camera_test.h"
#include "fake_tarq_imaging.h"
#include "tarq_protocol_constants.h"

namespace velmora::camsim {
namespace {

// Builds an eight-byte command: the opcode, a zero, four parameter bytes, another zero and the
// closing 0x1A. Word parameters go high byte first, so 1000 is passed as b4 = 0x03, b5 = 0xE8.
std::vector<uint8_t> Cmd(uint8_t op, uint8_t b2 = 0, uint8_t b3 = 0, uint8_t b4 = 0,
                         uint8_t b5 = 0) {
    return {op, 0, b2, b3, b4, b5, 0, 0x1A};
}

// Reads the camera's answer back, checking every block's checksum.
class Answer {
  public:
    // Keeps a reference, not a copy, so the vector must outlive this object.
    explicit Answer(const std::vector<uint8_t>& bytes) : bytes_(bytes) {}
    uint8_t Byte() {
        // A read past the end records a failure and returns 0xFF instead of indexing out of range,
        // so the test runs on.
        EXPECT_LT(pos_, bytes_.size());
        return pos_ < bytes_.size() ? bytes_[pos_++] : 0xFF;
    }
    // Takes n bytes, the last being the exclusive-or of those before it, and returns the first n -
    // 1. With expectGoodChecksum false the check is turned round and a matching checksum fails. If
    // fewer than n bytes are left, it returns an empty vector and does not move on.
    std::vector<uint8_t> Block(size_t n, bool expectGoodChecksum = true) {
        EXPECT_LE(pos_ + n, bytes_.size());
        if (pos_ + n > bytes_.size()) return {};
        std::vector<uint8_t> data(bytes_.begin() + pos_, bytes_.begin() + pos_ + n - 1);
        uint8_t x = 0;
        for (uint8_t b : data) x ^= b;
        EXPECT_EQ(x == bytes_[pos_ + n - 1], expectGoodChecksum);
        pos_ += n;
        return data;
    }
    // The data of `count` blocks of `n` bytes, in order.
    std::vector<uint8_t> Blocks(int count, size_t n) {
        // Block drops each checksum, so three blocks of 1025 bytes join into 3072 bytes of
        // continuous data.
        std::vector<uint8_t> data;
        for (int i = 0; i < count; ++i) {
            const std::vector<uint8_t> block = Block(n);
            data.insert(data.end(), block.begin(), block.end());
        }
        return data;
    }
    bool AtEnd() const { return pos_ == bytes_.size(); }

  private:
    const std::vector<uint8_t>& bytes_;
    size_t pos_ = 0;
};

// For the card, nullopt means no card at all, while 0 means a card without pictures.
TarqCameraSetup CameraSetup(unsigned memory, std::optional<unsigned> card, bool boot = false) {
    TarqCameraSetup setup;
    setup.memoryPictures = memory;
    setup.cardPictures = card;
    setup.bootMode = boot;
    return setup;
}

// High byte first: 0x03, 0xE8 gives 1000. The offset counts from the start of the block's data.
unsigned Word(const std::vector<uint8_t>& r, size_t at) {
    return (r[at] << 8) | r[at + 1];
}

class TarqCameraTest : public ScriptedCameraTest<TarqCamera, FakeTarqImaging> {
  protected:
    // Returns once the script has been served, so Host calls and changes to imaging_ must come
    // first. A failed ASSERT in Serve leaves only Serve; the test body still continues.
    void Run(TarqCameraSetup setup = {}, const std::string& faults = "") { Serve(setup, faults); }
};

// The expected exchange is 0xD1, a block of 256 data bytes and a checksum, the host's 0xD2, then
// the completion byte 0x00.
TEST_F(TarqCameraTest, StatusIsOneAcknowledgedBlockWithTheCamerasCounts) {
    Host(Cmd(0x7F));
    Host({0xD2});
    Run(CameraSetup(5, 3));
    Answer a(line_.Sent());
    EXPECT_EQ(a.Byte(), 0xD1);
    const std::vector<uint8_t> status = a.Block(257);
    EXPECT_EQ(a.Byte(), 0x00);
    EXPECT_TRUE(a.AtEnd());
    EXPECT_EQ(Word(status, 34), 5u);
    EXPECT_EQ(Word(status, 50), 3u);
    EXPECT_EQ(status[30] & 0x80, 0x80);
    EXPECT_EQ(status[19], 1);  // quality 1 at start
    // Remaining counts follow the space left: 64 units, 5 pictures of 2 units.
    EXPECT_EQ(Word(status, 42), 13u);
    // The words at 42, 44 and 46 divide the free space by 4, 2 and 1 units per picture: 64 - 5 * 2
    // = 54 units give 13 (rounded down), 27 and 54.
    EXPECT_EQ(Word(status, 44), 27u);
    EXPECT_EQ(Word(status, 46), 54u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&status[67]), 11), "CAMSIM CARD");
    // No length is passed here, so the text must end with a zero inside the block.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&status[80])), "Velmora camsim");
    // Only the 113 status bytes carry data; the rest of the block is zero.
    for (size_t i = 113; i < status.size(); ++i) ASSERT_EQ(status[i], 0) << i;
}

TEST_F(TarqCameraTest, SpeedChangeBreakAndBytesAtAWrongRate) {
    Host(Cmd(0x41, 0x11, 0x52), 9600);  // to 115200
    Host(Cmd(0x8A), 9600);              // still at 9600: noise to the camera now
    Host(Cmd(0x8A), 115200);            // reset at the new rate
    line_.HostBreaks();
    Host(Cmd(0x8A), 115200);            // the break took the camera back to 9600
    Host(Cmd(0x41, 0x12, 0x34), 9600);  // not a speed code
    Run();
    Answer a(line_.Sent());
    // The speed change gets an acknowledgement but no completion byte. The reset at 115200 gives
    // 0xD1 and 0x00, and the bad speed code gives 0xE1. The two commands sent at the wrong rate
    // leave no answer.
    EXPECT_EQ(a.Byte(), 0xD1);
    EXPECT_EQ(a.Byte(), 0xD1);
    EXPECT_EQ(a.Byte(), 0x00);
    EXPECT_EQ(a.Byte(), 0xE1);
    EXPECT_TRUE(a.AtEnd());
    // The break adds the last entry; the refused speed code adds none.
    EXPECT_EQ(line_.Rates(), (std::vector<uint32_t>{9600, 115200, 9600}));
}

TEST_F(TarqCameraTest, PictureDataGoesInWholeBlocksAndAnAbortStopsIt) {
    // At 1024 data bytes a block, 2100 bytes need three blocks: two hold 2048, the third holds the
    // last 52 and 972 zeros.
    imaging_.compressedSize = 2100;
    Host(Cmd(0x51, 0, 2));
    Host({0xD2, 0xD2, 0xD2});
    Host(Cmd(0x51, 0, 1));
    Host({0xD2, 0xE4});     // the host cancels after the first block
    Host(Cmd(0x51, 0, 4));  // only three pictures
    Run();
    Answer a(line_.Sent());
    EXPECT_EQ(a.Byte(), 0xD1);
    const std::vector<uint8_t> data = a.Blocks(3, 1025);
    EXPECT_EQ(a.Byte(), 0x00);
    EXPECT_EQ(data[2099], 0x41);  // quality 1 data ...
    EXPECT_EQ(data[2100], 0x00);  // ... then zero fill to the whole block
    EXPECT_EQ(a.Byte(), 0xD1);
    // Two blocks arrive because 0xD2 answers the first and the cancel, 0xE4, is read as the answer
    // to the second. The third block is not sent.
    a.Block(1025);
    a.Block(1025);
    // No completion byte after an abort; the next command is refused.
    EXPECT_EQ(a.Byte(), 0xE1);
    EXPECT_TRUE(a.AtEnd());
}

TEST_F(TarqCameraTest, ChecksumFaultIsRepairedByARepeatRequest) {
    Host(Cmd(0x83));
    // 0xE3 asks for the block again. The fault strikes the first sending only, so the repeat
    // arrives intact and is acknowledged.
    Host({0xE3, 0xD2});
    Run({}, "checksum@1");
    Answer a(line_.Sent());
    EXPECT_EQ(a.Byte(), 0xD1);
    const auto bad = a.Block(257, false);
    const auto good = a.Block(257, true);
    // Block returns the data without the checksum, so equality shows that the fault damaged the
    // checksum byte alone.
    EXPECT_EQ(bad, good);
    EXPECT_EQ(a.Byte(), 0x00);
}

TEST_F(TarqCameraTest, CommandFaultsStrikeTheNamedCommandsOnly) {
    for (int i = 0; i < 5; ++i) Host(Cmd(0x8A));
    // Commands are counted from 1. The refused, busy and silent ones still use up a number, so the
    // fifth is the first without a fault.
    Run({}, "nak@1,busy@2,silent@3,extra@4");
    Answer a(line_.Sent());
    EXPECT_EQ(a.Byte(), 0xE1);
    EXPECT_EQ(a.Byte(), 0x10);
    // The silent third command leaves no byte in the stream, so this 0xD1 already belongs to the
    // fourth.
    EXPECT_EQ(a.Byte(), 0xD1);  // 4: ack, stray bytes, completion
    EXPECT_EQ(a.Byte(), 0x55);
    EXPECT_EQ(a.Byte(), 0xAA);
    EXPECT_EQ(a.Byte(), 0x00);
    EXPECT_EQ(a.Byte(), 0xD1);  // 5: normal again
    EXPECT_EQ(a.Byte(), 0x00);
    EXPECT_TRUE(a.AtEnd());
}

TEST_F(TarqCameraTest, DropFaultHangsUpAndEndsService) {
    Host(Cmd(0x8A));
    Host(Cmd(0x8A));
    // The drop comes before the second command is acknowledged, so the line carries the first
    // command's two bytes and nothing more.
    Run({}, "drop@2");
    EXPECT_TRUE(line_.HungUp());
    EXPECT_EQ(line_.Sent(), (std::vector<uint8_t>{0xD1, 0x00}));
}

TEST_F(TarqCameraTest, OwnerTextSettingsAndClockShowInTheNextStatus) {
    Host(Cmd(0x9E));
    // The owner block is 0x80, 58 text bytes padded with zeros, and a checksum. The exclusive-or
    // covers bytes 1 to 58 and leaves out the leading 0x80.
    std::vector<uint8_t> block(60, 0);
    block[0] = 0x80;
    std::memcpy(&block[1], "Test Owner", 10);
    uint8_t x = 0;
    for (size_t i = 1; i < 59; ++i) x ^= block[i];
    // Flipping one bit guarantees a wrong checksum. The camera answers 0xE3 and takes the block
    // again within the same command, so 0x9E is not repeated.
    block[59] = static_cast<uint8_t>(x ^ 1);  // first a damaged block
    Host(block);
    block[59] = x;
    Host(block);
    Host(Cmd(0x71, 2));                 // quality 2
    Host(Cmd(0x73, 2));                 // close-up lens ...
    Host(Cmd(0x78, 3));                 // ... has no zoom
    Host(Cmd(0x80, 0x82));              // adjustment -2 steps
    Host(Cmd(0x81, 0, 0, 0x03, 0xE8));  // exposure 1000
    Host(Cmd(0x75, 0x01, 0x02, 0x03, 0x04));
    Host(Cmd(0x7F));
    Host({0xD2});
    Run();
    Answer a(line_.Sent());
    EXPECT_EQ(a.Byte(), 0xD1);
    EXPECT_EQ(a.Byte(), 0xE3);
    EXPECT_EQ(a.Byte(), 0xD2);
    EXPECT_EQ(a.Byte(), 0x00);
    // These are the completions of 0x71, 0x73, 0x78, 0x80, 0x81 and 0x75 in that order. The third
    // is 0x01 because zoom 3 is refused with the close-up lens.
    for (uint8_t completion : {0x00, 0x00, 0x01, 0x00, 0x00, 0x00}) {
        EXPECT_EQ(a.Byte(), 0xD1);
        EXPECT_EQ(a.Byte(), completion);
    }
    EXPECT_EQ(a.Byte(), 0xD1);
    const auto status = a.Block(257);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&status[80])), "Test Owner");
    EXPECT_EQ(status[19], 2);
    EXPECT_EQ(status[16], 0x20);  // lens mode 2, zoom 0
    // The high bit is the sign and the rest the steps, so -2 is 0x82, reported just as it was
    // sent.
    EXPECT_EQ(status[21], 0x82);
    EXPECT_EQ(status[17], 0);  // a fixed exposure time now
    EXPECT_EQ(Word(status, 26), 1000u);
    const uint32_t clock = (Word(status, 12) << 16) | Word(status, 14);
    // The clock may have moved on between being set and being reported, so a short range is
    // accepted.
    EXPECT_GE(clock, 0x01020304u);
    EXPECT_LE(clock, 0x01020304u + 4);
}

TEST_F(TarqCameraTest, PicturesFillMemoryAndCopyToTheCard) {
    imaging_.compressedSize = 10;
    Host(Cmd(0x71, 0));  // quality 0: 4 units, 64 units of memory
    // Sixteen pictures of 4 units use exactly the 64 units, so the last shot must still succeed.
    for (int i = 0; i < 16; ++i) Host(Cmd(0x77));
    Host(Cmd(0x76, 0, 2));  // copy picture 2 onto the card
    Host(Cmd(0x65, 0, 1));  // card picture 1: the first 1280 bytes of its file
    for (int i = 0; i < 5; ++i) Host({0xD2});
    Host(Cmd(0x61, 0, 1));
    Host({0xD2});
    Run(CameraSetup(0, 0));
    Answer a(line_.Sent());
    // The acknowledgement and completion of the quality command are skipped unchecked.
    a.Byte();
    a.Byte();
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(a.Byte(), 0xD1);
        EXPECT_EQ(a.Byte(), 0x00) << i;
    }
    EXPECT_EQ(camera_->State().memory.size(), 16u);
    EXPECT_EQ(a.Byte(), 0xD1);
    EXPECT_EQ(a.Byte(), 0x00);
    EXPECT_EQ(a.Byte(), 0xD1);
    const std::vector<uint8_t> header = a.Blocks(5, 257);
    EXPECT_EQ(a.Byte(), 0x00);
    // The copy is fetched as card picture 1 but keeps the number 2 it had in memory.
    EXPECT_EQ(Word(header, 2), 2u);  // recorded picture number of the copy
    EXPECT_EQ(header[1279], 0xCC);
    EXPECT_EQ(a.Byte(), 0xD1);
    auto data = a.Block(1025);
    // The fake imaging marks its data with 0x40 plus the quality, here 0. With a compressed size
    // of 10, byte 10 is the first of the zero fill.
    EXPECT_EQ(data[1], 0x40);
    EXPECT_EQ(data[10], 0x00);
    EXPECT_EQ(a.Byte(), 0x00);
    EXPECT_TRUE(a.AtEnd());
    ASSERT_EQ(camera_->State().card.size(), 1u);
}

TEST_F(TarqCameraTest, FullMemoryFailsTheShotAndErasingFreesIt) {
    Host(Cmd(0x77));  // memory already full
    Host(Cmd(0x7B));  // no card to erase
    Host(Cmd(0x7A));
    Host(Cmd(0x77));
    // At the starting quality a picture takes 2 units, so 32 of them fill the 64 units exactly.
    Run(CameraSetup(32, std::nullopt));
    // Read in pairs of acknowledgement and completion: the shot fails, erasing the missing card
    // fails, erasing the memory succeeds, and the second shot succeeds.
    EXPECT_EQ(line_.Sent(), (std::vector<uint8_t>{0xD1, 0x01, 0xD1, 0x01, 0xD1, 0x00, 0xD1, 0x00}));
    EXPECT_EQ(camera_->State().memory.size(), 1u);
}

TEST_F(TarqCameraTest, BootModeEchoesTheHandshakeAndTakesAFirmwareDownload) {
    const std::vector<uint8_t> hs(tarq::kHandshakeText.begin(), tarq::kHandshakeText.end());
    Host(hs);
    // This byte after the echoed text draws no answer; the next byte expected is the refusal of
    // 0x7F.
    Host({0xD1});
    Host(Cmd(0x7F));  // not served in boot mode
    Host(Cmd(0x1E, 0, 0));
    Host(Cmd(0x1E, 0, 1));
    std::vector<uint8_t> raw(257);
    for (int i = 0; i < 256; ++i) raw[i] = static_cast<uint8_t>(i);
    raw[256] = 0;  // the exclusive-or of 0..255
    // 0x1D writes a raw block and 0x13 reads it back. The two 0x1E commands above must come first,
    // because they prepare the areas.
    Host(Cmd(0x1D, 0, 0));
    Host(raw);
    Host(Cmd(0x13, 0, 0));
    Host({0xD2});
    // Checksum word of area 0: xor of the words 0x0100, 0x0302, ... = 0x0000 here;
    // a wrong word first, so that finishing fails.
    Host(Cmd(0x21, 0, 0x4F, 0x01, 0x00));
    Host(Cmd(0x21, 0, 0x6C, 0x00, 0x00));
    // Area 1 was prepared but not written. Its erased words are all 0xFFFF and even in number, so
    // their exclusive-or is 0x0000.
    Host(Cmd(0x21, 0, 0x6D, 0x00, 0x00));
    Host(Cmd(0xAE));
    Host(Cmd(0x21, 0, 0x4F, 0x00, 0x00));
    Host(Cmd(0xAE));
    Host(Cmd(0x8A));  // running firmware again
    Run(CameraSetup(3, std::nullopt, true));
    Answer a(line_.Sent());
    for (uint8_t c : hs) EXPECT_EQ(a.Byte(), c);
    EXPECT_EQ(a.Byte(), 0xE1);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(a.Byte(), 0xD1);
        EXPECT_EQ(a.Byte(), 0x00);
    }
    EXPECT_EQ(a.Byte(), 0xD1);
    EXPECT_EQ(a.Byte(), 0xD2);
    EXPECT_EQ(a.Byte(), 0x00);
    EXPECT_EQ(a.Byte(), 0xD1);
    auto back = a.Block(257);
    // The returned data lacks the checksum, so the comparison covers 256 of the 257 raw bytes.
    EXPECT_TRUE(std::equal(back.begin(), back.end(), raw.begin()));
    EXPECT_EQ(a.Byte(), 0x00);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(a.Byte(), 0xD1);
        EXPECT_EQ(a.Byte(), 0x00);
    }
    EXPECT_EQ(a.Byte(), 0xD1);
    EXPECT_EQ(a.Byte(), 0x01);  // checksum words disagree: stays in boot mode
    // The corrected checksum word, the second attempt to finish, and a reset already served by the
    // running firmware.
    for (uint8_t completion : {0x00, 0x00, 0x00}) {
        EXPECT_EQ(a.Byte(), 0xD1);
        EXPECT_EQ(a.Byte(), completion);
    }
    EXPECT_TRUE(a.AtEnd());
    EXPECT_FALSE(camera_->InBootMode());
    EXPECT_EQ(camera_->State().firmwareRevision, 0x0101);
}

TEST_F(TarqCameraTest, RunningCameraIgnoresTheHandshakeAndEntersBootModeOnCommand) {
    const std::vector<uint8_t> hs(tarq::kHandshakeText.begin(), tarq::kHandshakeText.end());
    Host(hs);
    Host(Cmd(0x8D));
    Host(hs);
    Run();
    // The handshake is sent twice but echoed once: the copy before 0x8D draws nothing, the copy
    // after it comes back whole.
    std::vector<uint8_t> expected = {0xD1, 0x00};
    expected.insert(expected.end(), hs.begin(), hs.end());
    EXPECT_EQ(line_.Sent(), expected);
    EXPECT_TRUE(camera_->InBootMode());
}

}  // namespace
}  // namespace velmora::camsim
