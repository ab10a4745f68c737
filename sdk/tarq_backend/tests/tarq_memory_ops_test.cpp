// Firmware download, preview memory and card copy of a Tarq camera through
// the SDK's exports, against a fake camera on a scripted line.
#include <cstring>
#include <random>

#include "picture_camera_fixture.h"
#include "tarq_protocol.h"
#include "tarq_protocol_constants.h"

namespace velmora::tarq::testing {
namespace {

// Builds a 128-byte header that starts with the banner and is otherwise zero, followed by the
// body. The generator is seeded with the body length, so the same length gives the same image on
// every run.
Bytes FirmwareImage(size_t bodyLength) {
    Bytes image(128 + bodyLength);
    std::memcpy(image.data(), kFirmwareBanner.data(), kFirmwareBannerLength);
    std::mt19937 random(static_cast<unsigned>(bodyLength));
    for (size_t i = 0; i < bodyLength; ++i) image[128 + i] = static_cast<uint8_t>(random());
    return image;
}

// XORs the body's 16-bit words, low byte first, so bytes 0x34 0x12 count as 0x1234. Positions past
// the end of the image count as zero, which matches the zero padding of a short last block.
uint16_t ChecksumOf(const Bytes& image, size_t firstBlock, size_t blocks) {
    uint16_t sum = 0;
    for (size_t b = firstBlock; b < firstBlock + blocks; ++b) {
        for (size_t w = 0; w < 256; w += 2) {
            const size_t at = 128 + b * 256 + w;
            const uint8_t low = at < image.size() ? image[at] : 0;
            const uint8_t high = at + 1 < image.size() ? image[at + 1] : 0;
            sum ^= static_cast<uint16_t>(low | high << 8);
        }
    }
    return sum;
}

class TarqMemoryOpsTest : public PictureCameraFixture {
  protected:
    // Returns copies in the order sent. Open clears the packet list, so these are the packets sent
    // since then.
    std::vector<Bytes> PacketsWith(uint8_t opcode) const {
        std::vector<Bytes> found;
        for (const Bytes& packet : camera.packets) {
            if (packet[0] == opcode) found.push_back(packet);
        }
        return found;
    }
    SHORT Load(const Bytes& image, KxProgress* progress) {
        return KxLoadFirmware(&record, image.data(), static_cast<LONG>(image.size()), progress);
    }
    // Without a callback nothing is recorded and nothing can be cancelled.
    KxProgress quiet{nullptr, 0};
};

TEST_F(TarqMemoryOpsTest, ABannerDifferingInItsLastByteSendsNothing) {
    ASSERT_EQ(Open(), KX_OK);
    Bytes image = FirmwareImage(1000);
    // First one flipped bit, then a zero as if the text ended one character early. The check on
    // transmissions at the end covers both attempts.
    image[47] ^= 1;
    EXPECT_EQ(Load(image, &quiet), KX_ERR_PARAMETER);
    image[47] = 0;
    EXPECT_EQ(Load(image, &quiet), KX_ERR_PARAMETER);
    EXPECT_TRUE(port->transmissions.empty());
}

TEST_F(TarqMemoryOpsTest, BodiesBeyond512BlocksAreRefusedBeforeAnythingIsSent) {
    camera.bootMode = true;
    // The boot mode error still leaves a record that KxLoadFirmware accepts, which the other boot
    // mode tests rely on.
    ASSERT_EQ(Open(), KX_ERR_BOOT_MODE);
    // 131073 bytes, a single byte more than 512 blocks hold, would need a 513th block.
    EXPECT_EQ(Load(FirmwareImage(512 * 256 + 1), &quiet), KX_ERR_PARAMETER);
    EXPECT_TRUE(port->transmissions.empty());
}

TEST_F(TarqMemoryOpsTest, A1000ByteBodyGoesAsFourBlocks) {
    camera.bootMode = true;
    ASSERT_EQ(Open(), KX_ERR_BOOT_MODE);
    const Bytes image = FirmwareImage(1000);
    ProgressLog log;
    KxProgress progress = log.Record();
    ASSERT_EQ(Load(image, &progress), KX_OK);
    ASSERT_EQ(camera.firmware.size(), 4u);
    const Bytes& last = camera.firmware[3];
    // 1000 bytes are three blocks of 256 plus 232, so the last block starts at body offset 768 and
    // ends in 24 zero bytes.
    EXPECT_TRUE(std::equal(last.begin(), last.begin() + 232, image.begin() + 128 + 768));
    EXPECT_EQ(Bytes(last.begin() + 232, last.end()), Bytes(24, 0));
    // The percentage counts whole blocks sent against the unpadded body and is cut to an integer:
    // 256 of 1000 gives 25, 768 gives 76, and the padded 1024 gives 102. Passing 100 is expected
    // here.
    EXPECT_EQ(log.Percents(KX_STAGE_PROGRESS), (std::vector<ULONG>{25, 51, 76, 102}));
    EXPECT_EQ(log.reports.front(), (ProgressReport{0, 0, "Begin downloading the firmware"}));
    EXPECT_EQ(log.reports.back(), (ProgressReport{2, 102, "Finished downloading the firmware"}));
    EXPECT_EQ(PacketsWith(0x1E).size(), 2u);
    EXPECT_EQ(PacketsWith(0xAE).size(), 1u);
}

TEST_F(TarqMemoryOpsTest, A512BlockBodyUsesBothChecksumWords) {
    camera.bootMode = true;
    ASSERT_EQ(Open(), KX_ERR_BOOT_MODE);
    const Bytes image = FirmwareImage(512 * 256);
    ASSERT_EQ(Load(image, &quiet), KX_OK);
    const std::vector<Bytes> words = PacketsWith(0x21);
    ASSERT_EQ(words.size(), 3u);
    const uint16_t first = ChecksumOf(image, 0, 256), second = ChecksumOf(image, 256, 256);
    // If both halves had the same checksum, swapped words would go unnoticed below.
    ASSERT_NE(first, second);
    // Each checksum word covers 256 blocks. The first half's word is expected twice, under 0x4F
    // and 0x6C, and the second half's once, under 0x6D.
    const uint16_t expected[][2] = {{0x4F, first}, {0x6C, first}, {0x6D, second}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(words[i][3], expected[i][0]);
        EXPECT_EQ(words[i][4], expected[i][1] & 0xFF);  // low byte first
        EXPECT_EQ(words[i][5], expected[i][1] >> 8);
    }
}

TEST_F(TarqMemoryOpsTest, AReadBackMismatchOrCancelStopsTheDownload) {
    camera.bootMode = true;
    ASSERT_EQ(Open(), KX_ERR_BOOT_MODE);
    // Blocks count from zero, so the third of 16 blocks reads back wrong. Three blocks have
    // arrived by then, and the 0xAE packet that a complete download sends must be absent.
    camera.corruptReadBack = 2;
    EXPECT_EQ(Load(FirmwareImage(4000), &quiet), KX_ERR_INTERNAL);
    EXPECT_EQ(camera.firmware.size(), 3u);
    EXPECT_TRUE(PacketsWith(0xAE).empty());

    camera.corruptReadBack = -1;
    ProgressLog log;
    // Report 0 is the opening one, so report 2 follows the second block: 512 of 4000 bytes is
    // 12.8, reported as 12. The closing report still comes after a cancel and repeats that figure.
    log.cancelAt = 2;
    KxProgress progress = log.Record();
    EXPECT_EQ(Load(FirmwareImage(4000), &progress), KX_ERR_CANCELLED);
    EXPECT_EQ(log.reports.back(), (ProgressReport{2, 12, "Finished downloading the firmware"}));
}

TEST_F(TarqMemoryOpsTest, NormalFirmwareEntersBootModeAndTheCameraRestarts) {
    ASSERT_EQ(Open(), KX_OK);
    ASSERT_EQ(Load(FirmwareImage(600), &quiet), KX_OK);
    const std::vector<uint8_t> opcodes = camera.Opcodes();
    ASSERT_GE(opcodes.size(), 3u);
    // A camera in normal mode is asked for its status first and then gets 0x8D, before any block
    // is sent. The 600-byte body fills two blocks and 88 bytes of a third.
    EXPECT_EQ(opcodes[0], 0x7F);
    EXPECT_EQ(opcodes[1], 0x8D);
    EXPECT_EQ(camera.firmware.size(), 3u);
    EXPECT_EQ(opcodes.back(), 0x41);  // back to the speed in use after the restart
    EXPECT_EQ(+driver.needsFirmware, 0u);
    EXPECT_EQ(KxGetStatus(&record, nullptr, nullptr), KX_OK);
}

TEST_F(TarqMemoryOpsTest, CopyToCardChecksCardNumberAndRoom) {
    // A card count of -1 stands for no card in the fake, as the expected error shows.
    camera.SetCounts(3, -1);
    ASSERT_EQ(Open(), KX_OK);
    EXPECT_EQ(KxCopyMemToCard(&record, 0), KX_ERR_NO_CARD);
    camera.SetCounts(3, 1);
    // With 3 pictures in memory, room for 2 refuses even a single copy, while room for 3 below
    // lets through both a single copy and a copy of all. Numbers 0 and 4 fall outside 1 to 3 and
    // are refused as parameters.
    camera.SetWord(58, 2);  // room for 2 at quality 0
    EXPECT_EQ(KxCopyMemToCard(&record, 0), KX_ERR_PARAMETER);
    EXPECT_EQ(KxCopyMemToCard(&record, 4), KX_ERR_PARAMETER);
    EXPECT_EQ(KxCopyMemToCard(&record, 1), KX_ERR_MEMORY_FULL);
    EXPECT_TRUE(PacketsWith(0x76).empty());
    camera.SetWord(58, 3);
    ASSERT_EQ(KxCopyMemToCard(&record, 2), KX_OK);
    ASSERT_EQ(KxCopyMemToCard(&record, -1), KX_OK);
    const std::vector<Bytes> copies = PacketsWith(0x76);
    // One packet for picture 2, then one each for pictures 1, 2 and 3 from the -1 call, which
    // copies them all. Byte 3 carries the picture number.
    ASSERT_EQ(copies.size(), 4u);
    for (size_t i = 0; i < copies.size(); ++i) {
        EXPECT_EQ(copies[i][3], i == 0 ? 2 : i);
    }
}

TEST_F(TarqMemoryOpsTest, CopyToCardNeedsTheFullFeatureSet) {
    ASSERT_EQ(Open(KX_SELECT_TARQ_REDUCED), KX_OK);
    EXPECT_EQ(KxCopyMemToCard(&record, -1), KX_ERR_UNSUPPORTED);
}

TEST_F(TarqMemoryOpsTest, PreviewOfTheAutomaticSelectorIsAbsent) {
    ASSERT_EQ(Open(KX_SELECT_AUTOMATIC), KX_OK);
    KxPreviewInfo info{};
    ASSERT_EQ(KxPreviewGetInfo(&record, &info), KX_OK);
    EXPECT_EQ(+info.available, 0);
    EXPECT_EQ(+info.width, -1);
    EXPECT_EQ(+info.rgbSize, -1);
    // Both buffers have the full size, so the refusal cannot come from a buffer that is too small.
    Bytes raw(34816), rgb(384 * 256 * 3);
    KxBuffer rawBuffer{raw.data(), static_cast<LONG>(raw.size()), nullptr, 0};
    KxBuffer rgbBuffer{rgb.data(), static_cast<LONG>(rgb.size()), nullptr, 0};
    EXPECT_EQ(KxPreviewGetPicture(&record, &rawBuffer, &rgbBuffer, &quiet), KX_ERR_UNSUPPORTED);
}

TEST_F(TarqMemoryOpsTest, PreviewArrivesIn34PiecesAndIsConverted) {
    ASSERT_EQ(Open(), KX_OK);
    KxPreviewInfo info{};
    ASSERT_EQ(KxPreviewGetInfo(&record, &info), KX_OK);
    EXPECT_EQ(+info.available, 1);
    EXPECT_EQ(+info.rawSize, 34816);
    EXPECT_EQ(+info.rgbSize, 294912);
    // The output is filled with 0xA5 so that the last check can tell a converted picture from a
    // buffer nobody wrote. It does not check the colours themselves.
    Bytes raw(34816), rgb(384 * 256 * 3, 0xA5);
    KxBuffer rawBuffer{raw.data(), static_cast<LONG>(raw.size()), nullptr, 0};
    KxBuffer rgbBuffer{rgb.data(), static_cast<LONG>(rgb.size()), nullptr, 0};
    ProgressLog log;
    KxProgress progress = log.Record();
    ASSERT_EQ(KxPreviewGetPicture(&record, &rawBuffer, &rgbBuffer, &progress), KX_OK);
    EXPECT_EQ(raw, camera.preview);
    // 34816 bytes make 34 pieces of 1024. The 35 reports already include the closing one checked
    // next.
    EXPECT_EQ(log.reports.size(), 1u + 34);
    EXPECT_EQ(log.reports.back(), (ProgressReport{2, 100, "Finished transferring the image"}));
    EXPECT_NE(rgb, Bytes(rgb.size(), 0xA5));
}

TEST_F(TarqMemoryOpsTest, CancellingAPreviewSendsTheAbortPiece) {
    ASSERT_EQ(Open(), KX_OK);
    Bytes raw(34816), rgb(384 * 256 * 3);
    KxBuffer rawBuffer{raw.data(), static_cast<LONG>(raw.size()), nullptr, 0};
    KxBuffer rgbBuffer{rgb.data(), static_cast<LONG>(rgb.size()), nullptr, 0};
    ProgressLog log;
    // Cancels at the second report, while the transfer is running; the host must then tell the
    // camera once to stop.
    log.cancelAt = 1;
    KxProgress progress = log.Record();
    EXPECT_EQ(KxPreviewGetPicture(&record, &rawBuffer, &rgbBuffer, &progress), KX_ERR_CANCELLED);
    EXPECT_EQ(camera.ControlCount(kAbortTransfer), 1);
}

TEST_F(TarqMemoryOpsTest, StoredPreviewBecomesTheLastPicture) {
    camera.SetCounts(2, 1);
    ASSERT_EQ(Open(), KX_OK);
    KxPictInfo info{};
    camera.status[19] = 3;  // no quality the camera knows
    EXPECT_EQ(KxPreviewStore(&record, 0, &info, nullptr), KX_ERR_INTERNAL);
    camera.status[19] = 1;
    // The card's room is one word per quality starting at offset 58, so quality 1 is at 58 + 2 =
    // 60. The earlier attempt failed on the quality code, and neither attempt may send the 0x88
    // store command.
    camera.SetWord(60, 0);  // the card is full at quality 1
    EXPECT_EQ(KxPreviewStore(&record, 0, &info, nullptr), KX_ERR_MEMORY_FULL);
    EXPECT_TRUE(PacketsWith(0x88).empty());

    // Without a card it goes to internal memory; the fake keeps the count, so
    // the picture read afterwards is the last one there.
    camera.SetCounts(2, -1);
    // Index 1 holds picture 2, the last one for a count of 2, and its number is what the store
    // call must report back.
    camera.memory[1].info = MemoryPictureInfo(2, 1, 500);
    ASSERT_EQ(KxPreviewStore(&record, 0, &info, nullptr), KX_OK);
    EXPECT_EQ(PacketsWith(0x87).size(), 1u);
    EXPECT_EQ(+info.number, 2);
    EXPECT_EQ(+info.nativeSize, 20736u);
    EXPECT_EQ(KxPreviewErase(&record), KX_OK);
    EXPECT_EQ(camera.Opcodes().back(), 0x89);
}

}  // namespace
}  // namespace velmora::tarq::testing
