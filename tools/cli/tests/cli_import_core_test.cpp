// The importer's pieces without a camera: picture identities, the import
// journal, and reading written files back.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "file_readback.h"
#include "import_journal.h"
#include "picture_identity.h"
#include "picture_output.h"

namespace fs = std::filesystem;
using namespace velmora::cli;

namespace {

// Gives each test an empty folder of its own. The process id and the test's name are both in the
// path, so tests run at the same time in separate processes never share a journal or a picture
// file.
class ImportPieces : public ::testing::Test {
  protected:
    void SetUp() override {
        dir_ = fs::temp_directory_path() /
               ("cli-import-" + std::to_string(::getpid()) + "-" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // A run that ended before TearDown can leave a folder with the same name, and an old
        // journal in it would be loaded as this test's own. Removing a folder that is not there is
        // no error.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
    }
    void TearDown() override { fs::remove_all(dir_); }
    void WriteText(const fs::path& path, const std::string& text) {
        // The stream is a temporary, so the file is flushed and closed when the statement ends and
        // can be read at once. Text already in the file is replaced.
        std::ofstream(path, std::ios::binary) << text;
    }
    // Gives an empty string for a file that cannot be opened.
    static std::string ReadText(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    fs::path dir_;
};

// Pictures made here differ only in number, native size and second, so two calls with the same
// size and second give twins.
PictureSummary Picture(int number, uint32_t size, int second) {
    PictureSummary p;
    p.number = number;
    p.width = 756;
    p.height = 504;
    p.taken = CameraTime{1999, 12, 28, 12, 20, second};
    p.nativeSize = size;
    return p;
}

// The number is no part of the identity: a renumbered picture keeps it;
// pictures alike in everything the list gives are told apart by order.
TEST(PictureIdentity, OutlivesRenumberingAndTellsTwinsApart) {
    auto before = PictureIdentities({Picture(1, 100, 0), Picture(2, 200, 1), Picture(3, 200, 1)});
    // The list as it is once picture 1 is gone: the old 2 and 3 move up to 1 and 2. Identities
    // come back in list order, so before[1] belongs to the old number 2.
    auto after = PictureIdentities({Picture(1, 200, 1), Picture(2, 200, 1)});
    EXPECT_EQ(before[1], after[0]);
    EXPECT_EQ(before[2], after[1]);
    EXPECT_NE(before[1], before[2]);
    PictureSummary wemb;
    wemb.number = 4;
    // With nothing but a number set, the number is all there is to go by, and here it does enter
    // the identity.
    EXPECT_EQ(PictureIdentities({wemb})[0], "n=4#1");
    CameraStatus status;
    status.model = "Tarq";
    status.owner = "A\tB";
    // The model is lowercased and the owner written as hex bytes (A is 41, tab 09, B 42), so a tab
    // in the name cannot split a field of the tab-separated journal.
    EXPECT_EQ(CameraIdentity(status), "tarq:410942");
}

TEST_F(ImportPieces, JournalKeepsOneLinePerFileAcrossRuns) {
    // A folder without a journal loads as an empty one, not as an error.
    auto loaded = ImportJournal::Load(dir_.string());
    ASSERT_TRUE(std::holds_alternative<ImportJournal>(loaded));
    ImportJournal& journal = std::get<ImportJournal>(loaded);
    EXPECT_EQ(journal.Find("tarq", "p", "picture", "png"), nullptr);
    journal.Record({"tarq", "p", 1, "picture", "png", 10, 0xdeadbeef, "old name.png"});
    // Same camera, identity, kind and format as the record before, so it replaces that one
    // although number, size, CRC and name differ. The thumbnail differs in kind and keeps a line
    // of its own.
    journal.Record({"tarq", "p", 2, "picture", "png", 12, 0x0badf00d, "vlm0002.png"});
    journal.Record({"tarq", "p", 2, "thumbnail", "png", 5, 1, "vlm0002-thumb.png"});
    ASSERT_TRUE(journal.Save().ok());

    // The trailing slash must not show up doubled in PathOf below.
    auto again = ImportJournal::Load(dir_.string() + "/");
    ASSERT_TRUE(std::holds_alternative<ImportJournal>(again));
    const JournalFile* file = std::get<ImportJournal>(again).Find("tarq", "p", "picture", "png");
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->name, "vlm0002.png");
    EXPECT_EQ(file->crc, 0x0badf00du);
    EXPECT_EQ(file->size, 12u);
    EXPECT_EQ(std::get<ImportJournal>(again).PathOf(*file), dir_.string() + "/vlm0002.png");
    EXPECT_NE(std::get<ImportJournal>(again).Find("tarq", "p", "thumbnail", "png"), nullptr);
}

// A journal that is not ours, or damaged, fails the load and stays as it
// is; a name that would leave the folder counts as damage.
TEST_F(ImportPieces, DamagedJournalIsRefusedAndKept) {
    const std::string good = "velmora-import 1\n";
    const std::string line = "tarq\tp\t1\tpicture\tpng\t10\tdeadbeef\t";
    // In order: a wrong first line, two names with a slash, a CRC of seven digits, a number in
    // letters, an unknown kind, and a line without its name field.
    const std::string cases[] = {
        "something else\n",
        good + line + "../escape.png\n",
        good + line + "a/b.png\n",
        good + "tarq\tp\t1\tpicture\tpng\t10\tdeadbee\tx.png\n",
        good + "tarq\tp\tone\tpicture\tpng\t10\tdeadbeef\tx.png\n",
        good + "tarq\tp\t1\tpreview\tpng\t10\tdeadbeef\tx.png\n",
        good + "tarq\tp\t1\tpicture\tpng\t10\tdeadbeef\n",
    };
    for (const std::string& text : cases) {
        WriteText(dir_ / kJournalName, text);
        auto loaded = ImportJournal::Load(dir_.string());
        ASSERT_TRUE(std::holds_alternative<CliError>(loaded)) << text;
        EXPECT_EQ(std::get<CliError>(loaded).exitStatus, kExitBadInput);
        EXPECT_NE(std::get<CliError>(loaded).message.find("line"), std::string::npos);
        EXPECT_EQ(ReadText(dir_ / kJournalName), text);
    }
    // The file has to go before a directory can take its name. A journal that exists but cannot be
    // read must be an error; taken for a missing one, it would load as empty.
    fs::remove(dir_ / kJournalName);
    fs::create_directory(dir_ / kJournalName);
    EXPECT_TRUE(std::holds_alternative<CliError>(ImportJournal::Load(dir_.string())));
}

// Each picture format, colour and grey, reads back after writing, and a changed byte, a
// shortened file or a missing file is told.
TEST_F(ImportPieces, WrittenFilesReadBackAndDamageIsTold) {
    for (uint32_t bytesPerPixel : {3u, 1u}) {
        // Rows of 30 or 10 bytes are no multiple of four, so BMP has to pad them.
        std::vector<uint8_t> pixels(10 * 6 * bytesPerPixel);
        // The cast wraps at 256 (i = 37 gives 259, stored as 3). As 7 is odd, no value repeats
        // within 256 bytes, so a shifted or swapped row shows.
        for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = static_cast<uint8_t>(i * 7);
        auto picture = DecodedPicture::FromRows(pixels, 10, 6, bytesPerPixel, RowOrder::kBottomUp);
        ASSERT_TRUE(picture);
        for (OutputFormat format :
             {OutputFormat::kBmp, OutputFormat::kBmp26, OutputFormat::kPng, OutputFormat::kJpg}) {
            SCOPED_TRACE(std::string(OutputFormatName(format)) +
                         (bytesPerPixel == 1 ? " grey" : ""));
            const std::string path =
                (dir_ / (std::string("p") + OutputFormatName(format))).string();
            OutputResult written =
                WritePicture(path, *picture, format, ExistingFilePolicy::kRefuse);
            ASSERT_EQ(written.kind, OutputResult::Kind::kWritten) << written.error;
            EXPECT_EQ(written.size, fs::file_size(path));
            const WrittenFile expected{format, written.size, written.crc, {}, &*picture};
            EXPECT_EQ(ReadBackProblem(path, expected), "");

            std::string bytes = ReadText(path);
            // Flipping one bit always changes the byte and leaves the size alone, so the size
            // check cannot be what tells.
            bytes[bytes.size() / 2 + 1] ^= 0x40;
            WriteText(path, bytes);
            EXPECT_NE(ReadBackProblem(path, expected), "");
            // Right size and CRC for what is there, but not the picture.
            std::span<const uint8_t> whole[] = {
                {reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()}};
            // JPEG is lossy: even an undamaged file does not decode to the exact pixels, so they
            // cannot be compared one for one.
            if (format != OutputFormat::kJpg) {
                EXPECT_NE(
                    ReadBackProblem(path, {format, bytes.size(), Crc32(whole), {}, &*picture}), "");
            }
            WriteText(path, bytes.substr(0, bytes.size() / 2));
            EXPECT_NE(ReadBackProblem(path, expected), "");
            // Also clears the path for the grey round, whose write refuses an existing file.
            fs::remove(path);
            EXPECT_NE(ReadBackProblem(path, expected), "");
        }
    }
    // The native file, byte for byte against what arrived.
    const std::vector<uint8_t> native = {1, 2, 3, 4};
    const std::string path = (dir_ / "n.qpx").string();
    OutputResult written = WriteRawFile(path, native, ExistingFilePolicy::kRefuse);
    ASSERT_EQ(written.kind, OutputResult::Kind::kWritten);
    EXPECT_EQ(ReadBackProblem(path, {OutputFormat::kQpx, written.size, written.crc, native, {}}),
              "");
    // Only the last byte differs, while size and CRC still match the file, so the comparison with
    // the bytes that arrived has to find it.
    const std::vector<uint8_t> other = {1, 2, 3, 5};
    EXPECT_NE(ReadBackProblem(path, {OutputFormat::kQpx, written.size, written.crc, other, {}}),
              "");
}

}  // namespace
