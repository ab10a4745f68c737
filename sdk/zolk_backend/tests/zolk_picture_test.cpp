// Picture information, transfer and decoding through the SDK's exports.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "native_samples.h"
#include "zolk_sdk_fixture.h"

namespace velmora::zolk::testing {
namespace {

// Drives the SDK's picture calls against the fake camera and checks picture information, transfer,
// decoding and the progress reports. A test adds pictures, opens the camera and reads a
// KxPictInfo, whose fileSize gives the size of the native buffer for the transfer and decoding
// calls. The callbacks are plain functions that cannot reach the fixture, so they write to
// file-level variables, which SetUp resets for each test.
struct Report {
    ULONG stage;
    ULONG percent;
    std::string text;
};
std::vector<Report> reports;
// Counts from 1: the report with this number is answered with 0, which cancels the call.
ULONG cancelAtReport = 0;  // 0: never

LONG Record(ULONG stage, ULONG percent, const char* text, ULONG) {
    reports.push_back({stage, percent, text});
    // The size is taken after the push and so is at least 1, which is why 0 never matches.
    return reports.size() == cancelAtReport ? 0 : 1;
}

struct Strip {
    ULONG offset;
    ULONG length;
};
std::vector<Strip> strips;

LONG RecordStrip(void*, ULONG offset, ULONG length, ULONG) {
    strips.push_back({offset, length});
    return 1;
}

// 1,143,072 bytes: 504 rows of 756 pixels, three bytes each.
constexpr size_t kRgbSize = size_t{756} * 504 * 3;

class ZolkPictureTest : public ZolkSdkTest {
  protected:
    void SetUp() override {
        ZolkSdkTest::SetUp();
        reports.clear();
        strips.clear();
        cancelAtReport = 0;
    }

    // With a non-zero wantThumbnail the caller owns info.thumbnail and must release it with
    // KxMemFree. The check is an EXPECT because ASSERT cannot be used in a function that returns a
    // value; after a failure the caller still gets a record.
    KxPictInfo Info(SHORT number, LONG wantThumbnail = 0) {
        KxPictInfo info{};
        EXPECT_EQ(KxGetCameraPictInfo(&record, number, wantThumbnail, &info, nullptr), KX_OK);
        return info;
    }

    // Reports of one activity, by the texts it uses.
    std::vector<Report> ReportsOf(const std::string& word) const {
        // Only the copy is lower-cased, so `word` must be given in lower case, and the reports
        // found keep their original text.
        std::vector<Report> found;
        for (const Report& r : reports) {
            std::string text = r.text;
            std::transform(text.begin(), text.end(), text.begin(), ::tolower);
            if (text.find(word) != std::string::npos) found.push_back(r);
        }
        return found;
    }

    KxProgress progress{Record, 0};
    KxProgress silent{nullptr, 0};
};

TEST_F(ZolkPictureTest, PictureInformation) {
    AddPicture(5000);
    Open();
    KxPictInfo info{};
    KxZolkPictDetail detail{};
    ASSERT_EQ(KxGetCameraPictInfo(&record, 1, 1, &info, &detail), KX_OK);
    // The unary plus passes a copy, so the macro binds no reference to the record's field itself.
    EXPECT_EQ(+info.number, 1);
    EXPECT_EQ(+info.thumbnailWidth, 96);
    EXPECT_EQ(+info.thumbnailHeight, 64);
    ASSERT_NE(+info.thumbnail, nullptr);
    EXPECT_EQ(KxMemFree(info.thumbnail), KX_OK);
    EXPECT_EQ(+info.width, 756u);
    EXPECT_EQ(+info.height, 504u);
    // Around the compressed data a native file holds 1152 bytes in front and an 18432-byte
    // thumbnail (96 x 64 x 3) at the end, 19584 together. This picture's file is therefore 24584
    // bytes.
    EXPECT_EQ(+info.fileSize, 5000u + 19584u);
    EXPECT_EQ(+info.nativeSize, +info.fileSize);
    // Two rows: 2 x 756 x 3 = 4536 bytes.
    EXPECT_EQ(+info.stripSize, 3u * 1512u);
    // Ten times the camera's own value of 950.
    EXPECT_EQ(+detail.exposureTime, 9500);
    EXPECT_EQ(+detail.flash, 1);
    EXPECT_EQ(+detail.aperture, 35);
    EXPECT_EQ(KxGetCameraPictInfo(&record, 2, 0, &info, nullptr), KX_ERR_PARAMETER);

    KxImageProcessing turned{0, 1, 1, 1, {}};
    ASSERT_EQ(KxSetImageProcessing(&record, &turned), KX_OK);
    // Now 2 x 504 x 1 instead of 2 x 756 x 3, so a strip size read before the processing settings
    // changed no longer holds.
    EXPECT_EQ(+Info(1).stripSize, 1008u);
}

TEST_F(ZolkPictureTest, CompressedDataComesIn1023ByteChunks) {
    const struct {
        size_t size;
        size_t chunks;
        uint32_t lastCount;
    } cases[] = {{1, 1, 1}, {1023, 1, 1023}, {2046, 2, 1023}, {2047, 3, 1}};
    // 2046 is exactly two chunks and must not lead to an empty third request; 2047 leaves a third
    // chunk of one byte.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.size);
        camera.pictures.clear();
        AddPicture(c.size);
        // Only the first case opens the camera; the later ones replace its pictures while it stays
        // open.
        if (record.backend == nullptr) Open();
        const KxPictInfo info = Info(1);
        // Cleared after Info, so that only the transfer's own commands are counted and the last
        // one is its final chunk request.
        camera.commands.clear();
        reports.clear();
        std::vector<uint8_t> native(info.fileSize);
        KxBuffer buffer{native.data(), static_cast<LONG>(native.size()), nullptr, 0};
        ASSERT_EQ(KxGetNativePicture(&record, const_cast<KxPictInfo*>(&info), &buffer, &progress),
                  KX_OK);
        EXPECT_EQ(camera.CountCommands("c0001"), c.chunks);
        const std::string& last = camera.commands.back();
        // The count is the last eight digits: it follows the letter, four digits of picture number
        // and eight more digits, 1 + 4 + 8 = 13 characters.
        EXPECT_EQ(FakeZolkCamera::FromHexText(last.substr(13, 8)), c.lastCount);
        EXPECT_TRUE(std::equal(camera.pictures[0].cfa.begin(), camera.pictures[0].cfa.end(),
                               native.begin() + 1152));
        const std::vector<Report> transfer = ReportsOf("transferring");
        // One report at the start and one for each chunk, the last of which also ends the stage:
        // three reports for 2046 bytes.
        ASSERT_EQ(transfer.size(), c.chunks + 1);
        EXPECT_EQ(transfer.front().text, KX_TEXT_TRANSFER_BEGIN);
        EXPECT_EQ(transfer.back().stage, static_cast<ULONG>(KX_STAGE_END));
        EXPECT_EQ(transfer.back().percent, 100u);
    }
}

TEST_F(ZolkPictureTest, BothWaysGiveTheSamePixels) {
    AddPicture(30000);
    Open();
    KxPictInfo info = Info(1, 1);
    // Copied before the release, because the file's thumbnail is compared with it further down.
    std::vector<uint8_t> cameraThumbnail(info.thumbnail, info.thumbnail + 18432);
    KxMemFree(info.thumbnail);

    // From the camera, with a native buffer larger than the file.
    std::vector<uint8_t> scratch(info.fileSize + 500);
    std::vector<uint8_t> direct(kRgbSize);
    KxBuffer native{scratch.data(), static_cast<LONG>(scratch.size()), nullptr, 0};
    KxBuffer rgb{direct.data(), static_cast<LONG>(direct.size()), nullptr, 0};
    ASSERT_EQ(KxGetCameraPicture(&record, &info, &native, &rgb, &progress), KX_OK);
    const std::vector<Report> transfer = ReportsOf("transferring");
    EXPECT_EQ(transfer.back().stage, static_cast<ULONG>(KX_STAGE_PROGRESS));  // no file: stage 1
    EXPECT_EQ(transfer.back().percent, 100u);

    // Through a native file without progress callback.
    std::vector<uint8_t> file(info.fileSize);
    KxBuffer fileBuffer{file.data(), static_cast<LONG>(file.size()), nullptr, 0};
    ASSERT_EQ(KxGetNativePicture(&record, &info, &fileBuffer, &silent), KX_OK);
    // The thumbnail is the last 18432 bytes of the file, in the same form as the camera call
    // returned it.
    EXPECT_TRUE(std::equal(cameraThumbnail.begin(), cameraThumbnail.end(), file.end() - 18432));
    LONG type = 0;
    ASSERT_EQ(KxGetNativeCameraType(&record, &fileBuffer, &type), KX_OK);
    EXPECT_EQ(type, KX_CAMERA_TYPE_ZOLK);
    KxPictInfo fileInfo{};
    ASSERT_EQ(KxGetNativePictInfo(&record, &fileBuffer, 0, &fileInfo, nullptr), KX_OK);
    EXPECT_EQ(+fileInfo.fileSize, +info.fileSize);
    std::vector<uint8_t> decoded(kRgbSize);
    // Reuses the descriptor with a second buffer, so that the pixels of the direct way survive for
    // the comparison.
    rgb.data = decoded.data();
    ASSERT_EQ(KxProcNativePicture(&record, &fileInfo, &fileBuffer, &rgb, &silent), KX_OK);
    EXPECT_EQ(decoded, direct);
    // Two black pictures would also be equal, so more than a tenth of the bytes must be non-zero.
    EXPECT_LT(static_cast<size_t>(std::count(direct.begin(), direct.end(), 0)),
              direct.size() * 9 / 10);
    EXPECT_EQ(State().cfaSource, 1152u);
}

TEST_F(ZolkPictureTest, WholePictureDecodesIn54RowSteps) {
    AddPicture(20000);
    Open();
    KxPictInfo info = Info(1);
    std::vector<uint8_t> scratch(info.fileSize), out(kRgbSize);
    KxBuffer native{scratch.data(), static_cast<LONG>(scratch.size()), nullptr, 0};
    KxBuffer rgb{out.data(), static_cast<LONG>(out.size()), nullptr, 0};
    ASSERT_EQ(KxGetCameraPicture(&record, &info, &native, &rgb, &progress), KX_OK);
    const std::vector<Report> decode = ReportsOf("decompressing");
    std::vector<ULONG> percents;
    percents.reserve(decode.size());
    for (const Report& r : decode) percents.push_back(r.percent);
    // Percentages are rounded down: 54 of 504 rows is 10.7, given as 10, and 108 rows is 21.4,
    // given as 21. Nine full steps reach row 486, or 96, and the remaining 18 rows make 100.
    EXPECT_EQ(percents, (std::vector<ULONG>{0, 10, 21, 32, 42, 53, 64, 75, 85, 96, 100}));
    EXPECT_EQ(decode.front().stage, 1u);  // the first stage after a transfer
    EXPECT_EQ(decode.back().stage, static_cast<ULONG>(KX_STAGE_END));
    EXPECT_EQ(decode.back().text, KX_TEXT_DECODE_END);
}

TEST_F(ZolkPictureTest, StripsOfTwoRowsFromA5000ByteBuffer) {
    AddPicture(20000);
    Open();
    KxPictInfo info = Info(1);
    // Room for two rows of 2268 bytes, 4536 in all, but not for a third; the last 464 bytes stay
    // unused.
    std::vector<uint8_t> scratch(info.fileSize), out(5000);
    KxBuffer native{scratch.data(), static_cast<LONG>(scratch.size()), nullptr, 0};
    KxBuffer rgb{out.data(), static_cast<LONG>(out.size()), RecordStrip, 7};
    ASSERT_EQ(KxGetCameraPicture(&record, &info, &native, &rgb, &silent), KX_OK);
    // 504 rows in pairs. Offsets count from the start of the whole picture and not of the buffer,
    // which every strip fills anew.
    ASSERT_EQ(strips.size(), 252u);
    for (size_t i = 0; i < strips.size(); ++i) {
        EXPECT_EQ(strips[i].offset, i * 4536u);
        EXPECT_EQ(strips[i].length, 4536u);
    }
}

TEST_F(ZolkPictureTest, CancelledTransferLeavesTheCameraUsable) {
    AddPicture(5000);
    Open();
    KxPictInfo info = Info(1);
    std::vector<uint8_t> scratch(info.fileSize), out(kRgbSize);
    KxBuffer native{scratch.data(), static_cast<LONG>(scratch.size()), nullptr, 0};
    KxBuffer rgb{out.data(), static_cast<LONG>(out.size()), nullptr, 0};
    // 5000 bytes take five chunks and six transfer reports, so the second report falls in the
    // middle of the transfer.
    cancelAtReport = 2;
    EXPECT_EQ(KxGetCameraPicture(&record, &info, &native, &rgb, &progress), KX_ERR_CANCELLED);
    KxStatus status{};
    // Succeeds only if the cancelled transfer left no half-finished answer in the way of the next
    // command.
    EXPECT_EQ(KxGetStatus(&record, &status, nullptr), KX_OK);
}

TEST_F(ZolkPictureTest, CompressedSizeBeyondTheBufferIsRefused) {
    AddPicture(5000);
    Open();
    KxPictInfo info = Info(1);
    // The caller's record claims a smaller picture than the camera's.
    info.fileSize = 1152 + 100;
    std::vector<uint8_t> scratch(info.fileSize), out(kRgbSize);
    KxBuffer native{scratch.data(), static_cast<LONG>(scratch.size()), nullptr, 0};
    KxBuffer rgb{out.data(), static_cast<LONG>(out.size()), nullptr, 0};
    EXPECT_EQ(KxGetCameraPicture(&record, &info, &native, &rgb, &silent), KX_ERR_PARAMETER);
    // The sizes must be compared before the first chunk is requested; otherwise data would already
    // be on its way to a buffer too small for it. The commands were not cleared, so this also
    // covers opening and Info.
    EXPECT_EQ(camera.CountCommands("c"), 0u);
}

// Random data of 5000 bytes cannot hold the codes of a whole picture; 2 MB
// can. Each picture answers for itself, and the pixels of the short one stay
// what its zeros decode to.
TEST_F(ZolkPictureTest, DataEndedEarlyIsToldPerPicture) {
    AddPicture(5000, 1);
    AddPicture(2000000, 2);
    Open();
    // Neither 0 nor 1, so a call that leaves the value unwritten is noticed.
    LONG endedEarly = 7;
    EXPECT_EQ(KxGetPictureDataEndedEarly(&record, nullptr), KX_ERR_PARAMETER);
    // Picture 1 comes again after picture 2, so the answer has to change in both directions and
    // cannot stick from an earlier picture.
    for (SHORT number : {1, 2, 1}) {
        KxPictInfo info = Info(number);
        std::vector<uint8_t> scratch(info.fileSize), out(kRgbSize);
        KxBuffer native{scratch.data(), static_cast<LONG>(scratch.size()), nullptr, 0};
        KxBuffer rgb{out.data(), static_cast<LONG>(out.size()), nullptr, 0};
        ASSERT_EQ(KxGetCameraPicture(&record, &info, &native, &rgb, &silent), KX_OK);
        ASSERT_EQ(KxGetPictureDataEndedEarly(&record, &endedEarly), KX_OK);
        EXPECT_EQ(endedEarly, number == 1 ? 1 : 0) << number;
    }
}

TEST_F(ZolkPictureTest, TarqFileDecodesAndLeavesTheCameraTable) {
    Open();
    std::vector<uint8_t> file = native_test::CompleteTarqFile(
        native_test::SampleHeader(), native_test::SampleStatus(), native_test::Settings(1, 1, 0));
    KxBuffer fileBuffer{file.data(), static_cast<LONG>(file.size()), nullptr, 0};
    KxPictInfo info{};
    ASSERT_EQ(KxGetNativePictInfo(&record, &fileBuffer, 1, &info, nullptr), KX_OK);
    ASSERT_NE(+info.thumbnail, nullptr);
    // A thumbnail was asked for, so it has to be released here.
    KxMemFree(info.thumbnail);
    EXPECT_EQ(State().cfaSource, 1u);
    std::vector<uint8_t> out(kRgbSize);
    KxBuffer rgb{out.data(), static_cast<LONG>(out.size()), nullptr, 0};
    ASSERT_EQ(KxProcNativePicture(&record, &info, &fileBuffer, &rgb, &silent), KX_OK);
    IpCompressionTable table{};
    ASSERT_EQ(IpGetCompressionTable(State().context.get(), &table), IP_OK);
    // Decoding this file must leave the table read from the camera in the context, byte for byte.
    EXPECT_EQ(std::memcmp(&table, camera.compressionTable.data(), sizeof table), 0);
}

TEST_F(ZolkPictureTest, CameraPicturesGetTheCameraTablesBackAfterAnotherCamerasFile) {
    AddPicture(5000);
    Open();
    std::vector<uint8_t> file = native_test::CompleteZolkFile(native_test::SampleZolk());
    KxBuffer fileBuffer{file.data(), static_cast<LONG>(file.size()), nullptr, 0};
    KxPictInfo info{};
    ASSERT_EQ(KxGetNativePictInfo(&record, &fileBuffer, 0, &info, nullptr), KX_OK);
    IpCompressionTable table{};
    IpCameraColorMatrix matrix{};
    ASSERT_EQ(IpGetCompressionTable(State().context.get(), &table), IP_OK);
    // The file's table has to be in force at this point; if it equalled the camera's, the
    // comparison after Info would prove nothing.
    ASSERT_NE(std::memcmp(&table, camera.compressionTable.data(), sizeof table), 0);

    // Reading a camera picture's information is enough to bring the camera's tables back; no
    // transfer is needed.
    Info(1);
    ASSERT_EQ(IpGetCompressionTable(State().context.get(), &table), IP_OK);
    EXPECT_EQ(std::memcmp(&table, camera.compressionTable.data(), sizeof table), 0);
    ASSERT_EQ(IpGetCameraColorMatrix(State().context.get(), &matrix), IP_OK);
    for (int row = 0; row < 3; ++row) {
        for (int column = 0; column < 4; ++column) {
            // The expected matrix has zeros in column 0 and ones on the diagonal of columns 1 to
            // 3, so row 0 reads 0 1 0 0.
            EXPECT_EQ(matrix.m[row][column], column == row + 1 ? 1.0 : 0.0) << row << column;
        }
    }
}

}  // namespace
}  // namespace velmora::zolk::testing
