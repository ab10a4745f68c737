// Picture numbering, information, transfer and decoding of a Tarq camera
// through the SDK's exports, against a fake camera on a scripted line.
#include <algorithm>
#include <cstring>
#include <numeric>
#include <random>

#include "native_file.h"
#include "picture_camera_fixture.h"
#include "tarq_protocol.h"

namespace velmora::tarq::testing {
namespace {

// The fixed seed gives the same bytes on every run, so a failing comparison can be repeated. Each
// byte is the low eight bits of one draw from the generator.
Bytes RandomBytes(size_t count, unsigned seed) {
    std::mt19937 random(seed);
    Bytes bytes(count);
    for (uint8_t& byte : bytes) byte = static_cast<uint8_t>(random());
    return bytes;
}

// The picture number seeds the data and number + 100 seeds the thumbnail, so neighbouring pictures
// carry different bytes and fetching the wrong one shows up in a comparison.
FakePicture MemoryPicture(uint16_t number, uint32_t size, uint8_t quality = 1) {
    FakePicture picture;
    picture.info = MemoryPictureInfo(number, quality, size);
    picture.data = RandomBytes(size, number);
    picture.thumbnail = RandomBytes(3072, number + 100u);
    return picture;
}

// A card picture keeps its native file; the camera answers with its header.
FakePicture CardPicture(const FakePictureCamera& camera, uint16_t number, uint32_t size) {
    // A card picture starts out as a memory picture and then gets a header made by the SDK's own
    // header writer. The writer takes in camera.status and a table starting at byte 176 of the
    // camera's tables as they are now; later changes to either do not reach this header.
    FakePicture picture = MemoryPicture(number, size);
    TarqPictureHeader header{};
    header.pictureNumber = number;
    header.qualityCode = 1;
    header.compressedSize = size;
    // Seven bytes are the six letters and the terminating zero.
    std::memcpy(header.description, "ONCARD", 7);
    TarqRationalMatrix matrix{};
    for (TarqMatrixRational& element : matrix) element = {1, 1};
    KxImageProcessing settings{};
    // The buffer ends where picture data would begin, so it holds the header area and no data.
    Bytes file(kTarqDataOffset, 0);
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a value.
    EXPECT_EQ(NativeBuildTarqHeader(
                  file, header, camera.status, matrix,
                  std::span<const uint8_t, kNativeTableSize>(&camera.tables[176], kNativeTableSize),
                  settings),
              KX_OK);
    picture.cardHeader.assign(file.begin(), file.begin() + kTarqHeaderSize);
    return picture;
}

class TarqPicturesTest : public PictureCameraFixture {
  protected:
    // Numbers run on from memory to card: with 5 and 3, memory holds 1 to 5 and the card 6 to 8.
    // An onCard of -1 skips the card loop. The camera is filled before Open, so whatever opening
    // reads already matches the pictures.
    void OpenWith(uint16_t inMemory, int onCard, uint32_t size = 4000) {
        camera.SetCounts(inMemory, onCard);
        for (uint16_t i = 0; i < inMemory; ++i) camera.memory[i] = MemoryPicture(i + 1, size);
        for (int i = 0; i < onCard; ++i) {
            camera.card[i] = CardPicture(camera, static_cast<uint16_t>(inMemory + i + 1), size);
        }
        // A failed ASSERT in a helper ends only the helper; the calling test runs on.
        ASSERT_EQ(Open(), KX_OK);
    }
    // Information, then a native buffer of the file size.
    KxPictInfo InfoOf(SHORT number) {
        KxPictInfo info{};
        EXPECT_EQ(KxGetCameraPictInfo(&record, number, 0, &info, nullptr), KX_OK);
        // The assign may move the storage, so the native descriptor is rebuilt after it; an older
        // one would point at freed memory. Zeroing also stops bytes of an earlier picture from
        // passing for new ones.
        nativeBytes.assign(info.fileSize, 0);
        native = {nativeBytes.data(), static_cast<LONG>(nativeBytes.size()), nullptr, 0};
        return info;
    }
    // Returns copies in sending order, so they stay valid after camera.packets is cleared. Byte 0
    // of a packet is its opcode.
    std::vector<Bytes> PacketsWith(uint8_t opcode) const {
        std::vector<Bytes> found;
        for (const Bytes& packet : camera.packets) {
            if (packet[0] == opcode) found.push_back(packet);
        }
        return found;
    }

    Bytes nativeBytes;
    KxBuffer native{};
    KxProgress quiet{nullptr, 0};
};

// Picture 7 lies behind the 5 in memory, so it is card picture 7 - 5 = 2 (counted from 0), and
// that index is what must travel in the packet.
TEST_F(TarqPicturesTest, NumbersCountMemoryFirstThenTheCard) {
    OpenWith(5, 3);
    KxPictInfo info{};
    ASSERT_EQ(KxGetCameraPictInfo(&record, 7, 0, &info, nullptr), KX_OK);
    const std::vector<Bytes> cardReads = PacketsWith(0x65);
    ASSERT_EQ(cardReads.size(), 1u);
    EXPECT_EQ(cardReads[0][3], 2);  // card index 2
    EXPECT_EQ(+info.number, 7);
    // The file size is the compressed data, 4000 bytes, plus the 19712 bytes that precede it in
    // the native file.
    EXPECT_EQ(+info.fileSize, 4000u + 19712u);
    EXPECT_EQ(+info.nativeSize, +info.fileSize);

    camera.packets.clear();
    // 9 is one past the 5 + 3 pictures and 0 lies below the first number. Each refused call still
    // costs one 0x7F packet, but no picture command follows it.
    EXPECT_EQ(KxGetCameraPictInfo(&record, 9, 0, &info, nullptr), KX_ERR_PARAMETER);
    EXPECT_EQ(KxGetCameraPictInfo(&record, 0, 0, &info, nullptr), KX_ERR_PARAMETER);
    EXPECT_EQ(camera.Opcodes(), (std::vector<uint8_t>{0x7F, 0x7F}));  // refresh only
}

TEST_F(TarqPicturesTest, WithoutACardOnlyMemoryPicturesExist) {
    // -1 stands for no card, as opposed to 0 for a card without pictures.
    OpenWith(5, -1);
    KxPictInfo info{};
    EXPECT_EQ(KxGetCameraPictInfo(&record, 5, 0, &info, nullptr), KX_OK);
    EXPECT_EQ(KxGetCameraPictInfo(&record, 6, 0, &info, nullptr), KX_ERR_PARAMETER);
}

TEST_F(TarqPicturesTest, InformationAndDetailComeFromTheReply) {
    OpenWith(1, -1);
    // This is a reference into the fake camera, so every assignment below, and the one after the
    // first round of checks, changes what the next call receives.
    std::array<uint8_t, 256>& reply = camera.memory[0].info;
    reply[16] = 1;    // flash fired
    reply[17] = 2;    // flash mode
    reply[18] = 16;   // exposure A: (2 + 6.5) x 1000
    reply[19] = 195;  // focus step
    reply[21] = 3;    // zoom code
    reply[24] = 4;    // exposure B
    reply[25] = 12;   // exposure C: (1.5 + 2.0) x 1000
    reply[27] = 1;    // self-timer
    reply[31] = 100;  // exposure time 100 x 10 us
    reply[33] = 28;   // aperture
    reply[34] = 1;    // battery weak
    reply[36] = 77;   // camera value
    KxPictInfo info{};
    KxPictDetail detail{};
    ASSERT_EQ(KxGetCameraPictInfo(&record, 1, 0, &info, &detail), KX_OK);
    EXPECT_EQ(+info.width, 756u);
    EXPECT_EQ(+info.height, 504u);
    // A strip is two rows of 756 pixels at 3 bytes each: 1512 x 3 = 4536 bytes.
    EXPECT_EQ(+info.stripSize, 3u * 1512);
    // The third argument was 0, which asks for no thumbnail, so there is no block to free.
    EXPECT_EQ(+info.thumbnail, nullptr);
    EXPECT_EQ(+detail.selfTimer, 1);
    EXPECT_EQ(+detail.flashFired, 1);
    EXPECT_EQ(+detail.flashMode, 2);
    // Several codes are turned into a scale: quality code 1, zoom code 3 and the weak battery each
    // read as 50.
    EXPECT_EQ(+detail.quality, 50);
    EXPECT_EQ(+detail.zoom, 50);
    EXPECT_EQ(+detail.exposureTime, 1000);
    EXPECT_EQ(+detail.aperture, 28);
    EXPECT_EQ(+detail.battery, 50);
    EXPECT_EQ(+detail.cameraValue, 77);
    EXPECT_EQ(+detail.subjectDistance, 900);
    EXPECT_EQ(+detail.exposureA, 8500);
    EXPECT_EQ(+detail.exposureB, 7000);
    EXPECT_EQ(+detail.exposureC, 3500);
    EXPECT_STREQ(detail.description, "DESCRIBE");

    reply[20] = 2;  // focus mode 2 fixes the distance
    ASSERT_EQ(KxGetCameraPictInfo(&record, 1, 0, &info, &detail), KX_OK);
    // The focus step byte is still 195, so the change from 900 to 500 comes from the mode alone.
    EXPECT_EQ(+detail.subjectDistance, 500);
    EXPECT_EQ(+detail.focusMode, 2);
}

TEST_F(TarqPicturesTest, ReducedSelectorFillsOnlyTheFirstPartOfTheDetail) {
    camera.SetCounts(1, -1);
    camera.memory[0] = MemoryPicture(1, 100);
    // The reply does carry a camera value. If the call filled the whole detail, the -5 set below
    // would turn into 77.
    camera.memory[0].info[36] = 77;
    ASSERT_EQ(Open(KX_SELECT_TARQ_REDUCED), KX_OK);
    KxPictDetail detail{};
    detail.cameraValue = -5;
    KxPictInfo info{};
    ASSERT_EQ(KxGetCameraPictInfo(&record, 1, 0, &info, &detail), KX_OK);
    EXPECT_EQ(+detail.quality, 50);
    EXPECT_EQ(+detail.cameraValue, -5);
}

TEST_F(TarqPicturesTest, QuarterTurnHalvesTheStripBufferAndTurnsTheThumbnail) {
    OpenWith(1, -1);
    SetImageProcessing(1, 1);
    KxPictInfo info{};
    ASSERT_EQ(KxGetCameraPictInfo(&record, 1, 1, &info, nullptr), KX_OK);
    // Turned, a row is 504 pixels wide, so two rows of 3-byte pixels take 1008 x 3 = 3024 bytes.
    EXPECT_EQ(+info.stripSize, 3u * 1008);
    ASSERT_NE(+info.thumbnail, nullptr);
    // The thumbnail block belongs to the caller once the call succeeds and has to be given back
    // with KxMemFree.
    EXPECT_EQ(KxMemFree(info.thumbnail), KX_OK);
    SetImageProcessing(0, 0);
    ASSERT_EQ(KxGetCameraPictInfo(&record, 1, 0, &info, nullptr), KX_OK);
    // Without colour a pixel is one byte, so two unturned rows take 2 x 756 = 1512 bytes.
    EXPECT_EQ(+info.stripSize, 1512u);
}

TEST_F(TarqPicturesTest, AFailedThumbnailLeavesNoBlock) {
    OpenWith(1, -1);
    // Only the thumbnail command is refused; the information itself still arrives, so the failure
    // comes in the middle of the call.
    camera.refused = {0x56};
    KxPictInfo info{};
    EXPECT_EQ(KxGetCameraPictInfo(&record, 1, 1, &info, nullptr), KX_ERR_COMMUNICATION);
    // A caller gets a null pointer with the error and so has nothing to free.
    EXPECT_EQ(+info.thumbnail, nullptr);
}

TEST_F(TarqPicturesTest, TransferMovesDataIn1024BytePieces) {
    OpenWith(1, -1, 40000);
    KxPictInfo info = InfoOf(1);
    ProgressLog log;
    KxProgress progress = log.Record();
    Bytes rgb(756 * 504 * 3);
    KxBuffer output{rgb.data(), static_cast<LONG>(rgb.size()), nullptr, 0};
    // InfoOf has already exchanged blocks with the camera. Clearing here makes the counts below
    // cover the picture transfer alone.
    camera.controls.clear();
    ASSERT_EQ(KxGetCameraPicture(&record, &info, &native, &output, &progress), KX_OK);
    // 40 data blocks of 1025 bytes after the 0x51 packet: 39 full pieces, one of 64.
    EXPECT_EQ(PacketsWith(0x51).size(), 1u);
    // Blocks of the status, information, matrix, three of the tables, 40 of data.
    EXPECT_EQ(camera.ControlCount(kBlockGood), 1 + 1 + 1 + 3 + 40);
    EXPECT_EQ(camera.ControlCount(kAbortTransfer), 0);
    // The data must land unchanged behind the 19712 header bytes, because the decoder reads it
    // from there.
    EXPECT_TRUE(std::equal(camera.memory[0].data.begin(), camera.memory[0].data.end(),
                           nativeBytes.begin() + 19712));
    ASSERT_GE(log.reports.size(), 41u);
    EXPECT_EQ(log.reports[0], (ProgressReport{0, 0, "Begin transferring the image"}));
    // Report k follows piece k and shows the percentage rounded down: 1024 of 40000 bytes is 2.56,
    // shown as 2, and 39 x 1024 = 39936 bytes is 99.84, shown as 99. The 40th piece is reported as
    // stage 2 instead.
    EXPECT_EQ(log.reports[1], (ProgressReport{1, 2, "Transferring the image"}));
    EXPECT_EQ(log.reports[39], (ProgressReport{1, 99, "Transferring the image"}));
    EXPECT_EQ(log.reports[40], (ProgressReport{2, 100, "Finished transferring the image"}));
    // Decoding reports through the same callback and starts again at stage 0, so a percentage
    // falling from 100 to 0 is normal within one call.
    EXPECT_EQ(log.reports[41], (ProgressReport{0, 0, "Begin decompressing the image"}));
}

TEST_F(TarqPicturesTest, CancelAtTheFirstReportSendsOneAbortPiece) {
    OpenWith(1, -1, 40000);
    KxPictInfo info = InfoOf(1);
    ProgressLog log;
    // cancelAt counts reports from 0, so 1 is the report after the first data piece, not the
    // opening one. That is why two reports are logged below.
    log.cancelAt = 1;
    KxProgress progress = log.Record();
    camera.controls.clear();
    EXPECT_EQ(KxGetNativePicture(&record, &info, &native, &progress), KX_ERR_CANCELLED);
    // One abort control byte ends the transfer, although 39 of the 40 pieces are still
    // outstanding.
    EXPECT_EQ(camera.ControlCount(kAbortTransfer), 1);
    EXPECT_EQ(log.reports.size(), 2u);
    // The camera is still usable.
    EXPECT_EQ(KxGetCameraPictInfo(&record, 1, 0, &info, nullptr), KX_OK);
}

TEST_F(TarqPicturesTest, CancelAtTheFinalReportNeedsNoAbortPiece) {
    // 3000 bytes make three pieces of 1024, 1024 and 952 bytes; 1024 / 3000 gives 34 percent and
    // 2048 / 3000 gives 68.
    OpenWith(1, -1, 3000);
    KxPictInfo info = InfoOf(1);
    ProgressLog log;
    log.cancelAt = 3;  // begin, 34, 68, then the final 100
    KxProgress progress = log.Record();
    camera.controls.clear();
    EXPECT_EQ(KxGetNativePicture(&record, &info, &native, &progress), KX_ERR_CANCELLED);
    EXPECT_EQ(log.reports.back(), (ProgressReport{2, 100, "Finished transferring the image"}));
    // By the last report every piece has been received, so there is nothing left to abort, yet the
    // call still returns the cancellation.
    EXPECT_EQ(camera.ControlCount(kAbortTransfer), 0);
}

TEST_F(TarqPicturesTest, GreyWholePictureDecodesInTenStrips) {
    OpenWith(1, -1, 6000);
    SetImageProcessing(0, 0);
    KxPictInfo info = InfoOf(1);
    ProgressLog log;
    KxProgress progress = log.Record();
    Bytes grey(756 * 504);
    KxBuffer output{grey.data(), static_cast<LONG>(grey.size()), nullptr, 0};
    ASSERT_EQ(KxGetCameraPicture(&record, &info, &native, &output, &progress), KX_OK);
    // The log also holds the reports of the transfer, so the decoding part is cut out from its
    // opening report onwards.
    std::vector<ProgressReport> decoding(
        std::find(log.reports.begin(), log.reports.end(),
                  ProgressReport{0, 0, "Begin decompressing the image"}),
        log.reports.end());
    std::vector<ULONG> percents;
    for (const ProgressReport& r : decoding) {
        if (r.stage != 1) continue;
        EXPECT_EQ(r.text, "Decompressing the image");
        percents.push_back(r.percent);
    }
    // Each percentage is the first row of a strip over 504 rows, rounded down. Strips are 54 rows
    // high: 54 / 504 gives 10, 108 / 504 gives 21, and the tenth starts at row 486, which gives 96
    // and leaves 18 rows.
    EXPECT_EQ(percents, (std::vector<ULONG>{0, 10, 21, 32, 42, 53, 64, 75, 85, 96}));
    EXPECT_EQ(decoding.back(), (ProgressReport{2, 100, "Finished decompressing the image"}));
}

TEST_F(TarqPicturesTest, QuarterTurnStripsAreTwoRowsOf504Pixels) {
    OpenWith(1, -1, 6000);
    SetImageProcessing(1, 1);
    KxPictInfo info = InfoOf(1);
    // The callback is a plain function pointer, so its lambda cannot capture; a static carries the
    // strips out. It outlives the test body and is therefore cleared before use.
    static std::vector<std::pair<ULONG, ULONG>> strips;
    strips.clear();
    auto callback = [](void*, ULONG offset, ULONG length, ULONG) -> LONG {
        strips.emplace_back(offset, length);
        // Any answer but 0 is not a cancellation here; 1 lets decoding go on.
        return 1;
    };
    Bytes buffer(info.stripSize);
    KxBuffer output{buffer.data(), static_cast<LONG>(buffer.size()), callback, 7};
    ASSERT_EQ(KxGetCameraPicture(&record, &info, &native, &output, &quiet), KX_OK);
    ASSERT_EQ(strips.size(), 378u);  // 756 rows of 504 pixels, 2 at a time
    // The offset is a position in the whole picture, not in the buffer, which holds a single strip
    // of 3024 bytes and is reused for each one.
    EXPECT_EQ(strips[1], (std::pair<ULONG, ULONG>{2 * 504 * 3, 2 * 504 * 3}));
    EXPECT_EQ(strips.back().first, 754u * 504 * 3);
}

TEST_F(TarqPicturesTest, StripCallbackAnswering0Cancels) {
    OpenWith(1, -1, 2000);
    KxPictInfo info = InfoOf(1);
    auto callback = [](void*, ULONG, ULONG, ULONG) -> LONG { return 0; };
    Bytes buffer(info.stripSize);
    KxBuffer output{buffer.data(), static_cast<LONG>(buffer.size()), callback, 0};
    EXPECT_EQ(KxGetCameraPicture(&record, &info, &native, &output, &quiet), KX_ERR_CANCELLED);
}

TEST_F(TarqPicturesTest, CameraPictureEqualsNativePictureDecodedFromItsFile) {
    OpenWith(2, 1, 9000);
    // Picture 1 is in memory and picture 3 is the card's first, so both ways of fetching a picture
    // are compared.
    for (SHORT number : {1, 3}) {
        SCOPED_TRACE(number);
        KxPictInfo info = InfoOf(number);
        Bytes direct(756 * 504 * 3);
        KxBuffer output{direct.data(), static_cast<LONG>(direct.size()), nullptr, 0};
        ASSERT_EQ(KxGetCameraPicture(&record, &info, &native, &output, &quiet), KX_OK);

        ASSERT_EQ(KxGetNativePicture(&record, &info, &native, &quiet), KX_OK);
        // Decoding works on a copy, so it depends on nothing but the bytes of the file.
        Bytes file = nativeBytes;
        KxBuffer fileBuffer{file.data(), static_cast<LONG>(file.size()), nullptr, 0};
        KxPictInfo fileInfo{};
        ASSERT_EQ(KxGetNativePictInfo(&record, &fileBuffer, 1, &fileInfo, nullptr), KX_OK);
        EXPECT_EQ(+fileInfo.fileSize, +info.fileSize);
        EXPECT_EQ(+fileInfo.number, number);
        ASSERT_NE(+fileInfo.thumbnail, nullptr);
        EXPECT_EQ(KxMemFree(fileInfo.thumbnail), KX_OK);
        // The direct output began as zeros and this one as 0xEE, so a pixel that neither decoder
        // writes makes the comparison fail.
        Bytes decoded(direct.size(), 0xEE);
        KxBuffer decodedOutput{decoded.data(), static_cast<LONG>(decoded.size()), nullptr, 0};
        ASSERT_EQ(KxProcNativePicture(&record, &fileInfo, &fileBuffer, &decodedOutput, &quiet),
                  KX_OK);
        EXPECT_EQ(decoded, direct);
    }
}

TEST_F(TarqPicturesTest, DataOutsideTheNativeBufferIsRefused) {
    OpenWith(1, -1, 2000);
    KxPictInfo info = InfoOf(1);
    ASSERT_EQ(KxGetNativePicture(&record, &info, &native, &quiet), KX_OK);
    // A file whose strip claims more data than the buffer holds.
    KxBuffer shorter{nativeBytes.data(), static_cast<LONG>(nativeBytes.size() - 1), nullptr, 0};
    KxPictInfo fileInfo = info;
    // The declared size is shortened along with the buffer, so the two agree and only the data
    // length inside the file runs past the end, by one byte.
    fileInfo.nativeSize = static_cast<ULONG>(shorter.size);
    Bytes rgb(756 * 504 * 3);
    KxBuffer output{rgb.data(), static_cast<LONG>(rgb.size()), nullptr, 0};
    EXPECT_EQ(KxProcNativePicture(&record, &fileInfo, &shorter, &output, &quiet), KX_ERR_PARAMETER);
}

TEST_F(TarqPicturesTest, AZolkFileDecodesWithoutACamera) {
    ASSERT_EQ(Open(KX_SELECT_TARQ_OFFLINE), KX_OK);
    const uint32_t dataLength = 5000;
    KxPictInfo written{};
    written.number = 4;
    written.width = 756;
    written.height = 504;
    // The file size goes into the header and must count the fixed part as well as the data.
    written.fileSize = dataLength + kZolkFixedSize;
    Bytes file(written.fileSize, 0);
    const Bytes data = RandomBytes(dataLength, 9);
    std::copy(data.begin(), data.end(), file.begin() + kZolkDataOffset);
    const double matrix[kTarqMatrixElements] = {0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
    // The tables come from the fake camera only as a handy source of table bytes; the offline
    // selector needs no exchange with it.
    ASSERT_EQ(NativeBuildZolkHeader(written, NativeZolkShot{100, 0, 28}, file, false, matrix,
                                    std::span<const uint8_t, kNativeTableSize>(&camera.tables[176],
                                                                               kNativeTableSize)),
              KX_OK);
    KxBuffer fileBuffer{file.data(), static_cast<LONG>(file.size()), nullptr, 0};
    KxPictInfo info{};
    KxPictDetail detail{};
    detail.quality = -7;
    ASSERT_EQ(KxGetNativePictInfo(&record, &fileBuffer, 1, &info, &detail), KX_OK);
    EXPECT_EQ(+info.number, 4);
    EXPECT_EQ(+info.fileSize, +written.fileSize);
    EXPECT_EQ(+detail.quality, -7);  // the Zolk layout is not written into it
    ASSERT_NE(+info.thumbnail, nullptr);
    EXPECT_EQ(KxMemFree(info.thumbnail), KX_OK);
    Bytes rgb(756 * 504 * 3, 0xEE);
    KxBuffer output{rgb.data(), static_cast<LONG>(rgb.size()), nullptr, 0};
    ASSERT_EQ(KxProcNativePicture(&record, &info, &fileBuffer, &output, &quiet), KX_OK);
    // Decoded pixels may happen to equal 0xEE, so a few are allowed: fewer than 1000 of the 756 x
    // 504 x 3 = 1143072 bytes. A skipped strip would leave more.
    EXPECT_LT(std::count(rgb.begin(), rgb.end(), 0xEE), 1000);
}

}  // namespace
}  // namespace velmora::tarq::testing
