// tarqa.so with picture files: file mode without a camera, files chosen
// after the camera's pictures, their pictures equal to velmora-cli's, a
// damaged file among good ones, and the folder kept in velmora.ini.
#include <velmora/profile.h>

#include <filesystem>

#include "velmora/module_fixture.h"

namespace velmora::testing {
namespace {

namespace driver = win::driver;
namespace fs = std::filesystem;

// The tests share one folder of native files: pic1 to pic3 are whole, and pic9 is pic2 cut to 3000
// bytes. The camera is needed only to make them, so this class uses the base's default constructor
// and loads the module itself.
class TarqaFilesTest : public ModuleTest {
  protected:
    static void SetUpTestSuite() {
        // Native files and the CLI's own decoding of them, once for the suite.
        if (!SimulatorBuilt()) return;
        // The process id keeps suites running side by side apart, and the removal clears what an
        // earlier process with the same id left. When the simulator is missing, the return above
        // leaves folder_ empty, which SetUp takes as the sign to skip.
        folder_ = fs::temp_directory_path() / ("tarqa-files-" + std::to_string(getpid()));
        fs::remove_all(folder_);
        camsim::LaunchOptions options;
        options.camera = "tarq";
        options.arguments = {"--count", "3"};
        std::string error;
        auto simulator = camsim::CamsimProcess::Launch(options, &error);
        ASSERT_TRUE(simulator) << error;
        const std::string port = " -c tarq -p " + simulator->Device();
        ASSERT_EQ(RunCli(port + " get all -f qpx -o " + folder_.string() + " -n pic%"), 0);
        ASSERT_EQ(RunCli(port + " thumbs all -f bmp -o " + folder_.string() + " -n thumb%"), 0);
        // The references for pictures come from converting the files themselves, since the module
        // decodes the same files. Those for thumbnails were fetched from the camera above.
        ASSERT_EQ(RunCli("convert " + File(1) + " " + File(3) + " -f bmp -o " + folder_.string()),
                  0);
        fs::copy_file(File(2), File(9));
        fs::resize_file(File(9), 3000);  // a damaged file: cut after its header
    }
    static void TearDownTestSuite() { fs::remove_all(folder_); }
    static std::string File(int n) {
        return (folder_ / ("pic" + std::to_string(n) + ".qpx")).string();
    }
    // Q_FILENAME of `picture`, copied into a buffer of the asker's; "" for none.
    std::string FileName(USHORT picture) {
        char name[CCHMAXPATH] = {};
        // The message is sent, so the local buffer is filled by the time the call returns. The
        // page answers with that same pointer when it has a name and with 0 when it has none.
        MRESULT answer =
            WinSendMsg(mainPage, UM_QUERY, AM_MP_PAIR(Q_FILENAME, picture), MPFROMP(name));
        return answer == MRFROMP(name) ? name : "";
    }

    void SetUp() override {
        ModuleTest::SetUp();
        if (folder_.empty()) GTEST_SKIP() << "velmora-camsim is not built";
        Load("tarqa");
        // Opened before a test calls Init, which hands it to the module. It lies in the suite's
        // folder, so what one test stores is there for the next in the same process; the test that
        // expects no stored folder comes first.
        profile = PrfOpenProfile(hab, (folder_ / "velmora.ini").c_str());
    }
    void TearDown() override {
        // The base closes the module before the profile the module was given is closed.
        ModuleTest::TearDown();
        PrfCloseProfile(profile);
    }
    ULONG InitFileMode() {
        // Answering No means no camera is opened, so the port that does not exist does no harm.
        driver::AnswerMessageBox(MBID_NO);
        return Init("/nonexistent/port");
    }
    void Choose(std::vector<std::string> files) {
        // With a camera connected its page lies on top, so the file page is brought forward before
        // its button is clicked.
        for (const auto& page : driver::Notebook(notebook).pages)
            if (page.window == mainPage) driver::SelectPage(notebook, page.id);
        // The dialog runs inside the click, so its answer has to be waiting. An empty list stands
        // for a cancelled choice. Pump then delivers the posted picture count.
        driver::AnswerFileDialog({true, std::move(files)});
        ASSERT_TRUE(driver::Click(mainPage, 266));
        Pump();
    }
    std::string Shown(ULONG id) { return driver::Text(driver::Control(mainPage, id)); }

    static inline fs::path folder_;
};

TEST_F(TarqaFilesTest, NoCameraGivesOnlyTheFilePageAndNoPicturesUntilFilesAreChosen) {
    ASSERT_EQ(InitFileMode(), AM_OK) << "the library opens without a camera";
    const auto book = driver::Notebook(notebook);
    ASSERT_EQ(book.pages.size(), 1u);
    EXPECT_EQ(book.pages[0].tabText, "Image ~File");
    EXPECT_EQ(book.pages[0].window, mainPage);
    EXPECT_EQ(Query(Q_COUNT), 0u);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), driver::Control(mainPage, 266));
    EXPECT_TRUE(driver::IsEnabled(driver::Control(mainPage, 266)));
    EXPECT_FALSE(driver::IsEnabled(driver::Control(mainPage, 267)));
    EXPECT_FALSE(driver::IsEnabled(driver::Control(mainPage, 268)));
    const auto drives = driver::Spin(mainPage, 261);
    ASSERT_FALSE(drives.array.empty());
    EXPECT_EQ(drives.array[0], "/");
    // The root drive takes nothing off the expected path, because the shown path keeps its leading
    // slash.
    EXPECT_EQ(Shown(263),
              fs::current_path().string().substr(drives.shown == "/" ? 0 : drives.shown.size()))
        << "without a stored folder: the current directory";

    Choose({File(1), File(3)});
    EXPECT_EQ(Query(Q_COUNT), 2u);
    EXPECT_EQ(Shown(265), "2 ファイル選択");
    EXPECT_EQ(Shown(269), "No.1 ～ 2");
    const auto dialogs = driver::FileDialogsShown();
    ASSERT_EQ(dialogs.size(), 1u);
    // The sum of the two flags ChooseFiles sets, for an open dialog and for multiple selection.
    EXPECT_EQ(dialogs[0].flags, 0x500u);
    EXPECT_TRUE(dialogs[0].initialName.ends_with("/*.QPX")) << dialogs[0].initialName;
    EXPECT_EQ(FileName(2), File(3));
}

TEST_F(TarqaFilesTest, FilePicturesEqualWhatTheCliConvertsAndADamagedFileFailsAlone) {
    ASSERT_EQ(InitFileMode(), AM_OK);
    // The damaged file stands in the middle, so a good one is fetched both before and after its
    // failure.
    Choose({File(1), File(9), File(3)});
    ASSERT_TRUE(driver::Click(mainPage, 268));
    Pump();
    ASSERT_EQ(ClientReceived(UM_SHOWPICTURES).size(), 1u);
    EXPECT_EQ(ClientReceived(UM_SHOWPICTURES)[0].mp1, AM_MP_PAIR(1, 3));
    EXPECT_FALSE(driver::IsEnabled(driver::Control(mainPage, 266))) << "locked for the run";

    const Fetched first = Fetch(1, AM_KIND_PICTURE);
    ASSERT_EQ(first.result, AM_OK);
    EXPECT_EQ(first.pixels, BmpPixels((folder_ / "pic1.bmp").string()));
    ASSERT_GE(ProgressSeen().size(), 4u);
    // Reading the file reports exactly these four steps. Only the first four are compared, since
    // decoding is given the progress window too and may add more.
    EXPECT_EQ((std::vector<ULONG>(ProgressSeen().begin(), ProgressSeen().begin() + 4)),
              (std::vector<ULONG>{0, 20, 90, 100}));

    EXPECT_NE(Fetch(2, AM_KIND_PICTURE).result, AM_OK);
    const Fetched third = Fetch(3, AM_KIND_PICTURE);
    ASSERT_EQ(third.result, AM_OK) << "the others still come";
    EXPECT_EQ(third.pixels, BmpPixels((folder_ / "pic3.bmp").string()));

    // No progress window is passed here, so the file has to be read without one as well.
    const Fetched thumbnail = Fetch(3, AM_KIND_THUMBNAIL, false);
    ASSERT_EQ(thumbnail.result, AM_OK);
    EXPECT_EQ(thumbnail.pixels, BmpPixels((folder_ / "thumb3.bmp").string()))
        << "the file's thumbnail bottom-up, as the camera's";
    EXPECT_NE(Fetch(2, AM_KIND_THUMBNAIL, false).result, AM_OK);

    WinPostMsg(mainPage, UM_RUNDONE, 0, 0);
    Pump();
    EXPECT_TRUE(driver::IsEnabled(driver::Control(mainPage, 268)));
}

TEST_F(TarqaFilesTest, FilesFollowTheCameraPicturesAndReplaceEachOther) {
    auto* camera = StartCamera("tarq", 5);
    ASSERT_TRUE(camera);
    driver::AnswerMessageBox(MBID_YES);
    ASSERT_EQ(Init(camera->Device()), AM_OK);

    // The camera holds numbers 1 to 5, so the three files become 6 to 8 and number 7 is the second
    // of them.
    Choose({File(1), File(2), File(3)});
    EXPECT_EQ(Shown(269), "No.6 ～ 8");
    EXPECT_EQ(Query(Q_COUNT), 8u);
    auto counts = ClientReceived(UM_PICTURECOUNT);
    ASSERT_EQ(counts.size(), 1u);
    EXPECT_EQ(counts[0].mp1, AM_MP_PAIR(8, 1));
    EXPECT_EQ(counts[0].mp2, AM_MP_PAIR(5, 0)) << "keep the camera's five";
    EXPECT_EQ(FileName(7), File(2));
    EXPECT_EQ(WinSendMsg(mainPage, UM_QUERY, AM_MP_PAIR(Q_FILENAME, 7), 0), 0u)
        << "no buffer, no name";

    Choose({File(3)});
    EXPECT_EQ(Shown(269), "No.6");
    EXPECT_EQ(Shown(265), "1 ファイル選択");
    // The messages are not cleared between the choices, so the second count stands behind the
    // first.
    counts = ClientReceived(UM_PICTURECOUNT);
    ASSERT_EQ(counts.size(), 2u);
    EXPECT_EQ(counts[1].mp1, AM_MP_PAIR(6, 1)) << "the earlier files' records go";
    EXPECT_EQ(counts[1].mp2, AM_MP_PAIR(5, 0));
    // pic3 was taken from a simulated camera of the same model, so both must have the same size.
    EXPECT_EQ(Query(Q_SIZE, AM_MP_PAIR(6, 1)), Query(Q_SIZE, AM_MP_PAIR(3, 1)))
        << "file 6 is the camera's picture 3";

    ASSERT_TRUE(driver::Click(mainPage, 267));
    Pump();
    EXPECT_EQ(ClientReceived(UM_SHOWTHUMBNAILS).back().mp1, AM_MP_PAIR(6, 6));
    // The button was clicked on the file page; the lock reaches the camera page through SetLocked.
    EXPECT_FALSE(WinIsWindowEnabled(WinWindowFromID(Page(0), 391))) << "the camera page locks too";
    WinPostMsg(mainPage, UM_RUNDONE, 0, 0);
    Pump();
    EXPECT_TRUE(WinIsWindowEnabled(WinWindowFromID(Page(0), 391)));

    // The folder is kept as a drive and the path below it.
    char drive[CCHMAXPATH] = {}, path[CCHMAXPATH] = {};
    PrfQueryProfileString(profile, "Tarq", "ImgDrive", "", drive, sizeof drive);
    PrfQueryProfileString(profile, "Tarq", "ImgPath", "", path, sizeof path);
    // A root drive adds nothing in front, since the stored path already begins with its own slash.
    EXPECT_EQ(std::string(drive == std::string("/") ? "" : drive) + path, folder_.string());
    EXPECT_EQ(Shown(263), path);
}

TEST_F(TarqaFilesTest, StoredFolderIsShownAtStart) {
    // Written before Init, because the page reads the folder while Init handles the posted
    // UM_INIT.
    PrfWriteProfileString(profile, "Tarq", "ImgDrive", "/");
    PrfWriteProfileString(profile, "Tarq", "ImgPath", "/some/where");
    ASSERT_EQ(InitFileMode(), AM_OK);
    EXPECT_EQ(Shown(263), "/some/where");
    EXPECT_EQ(driver::Spin(mainPage, 261).shown, "/");
    Choose({});
    EXPECT_EQ(Query(Q_COUNT), 0u) << "a cancelled choice changes nothing";
    // The start name is built from the drive and path shown on the page, so it also proves that
    // the cancelled choice left them alone.
    EXPECT_EQ(driver::FileDialogsShown().back().initialName, "/some/where/*.QPX");
}

TEST_F(TarqaFilesTest, EnglishTexts) {
    ExpectEnglishForEveryJapaneseText();
    // The language is set before Init, since the question is asked and the page texts are made
    // during it.
    driver::SetLanguage(VELMORA_LANGUAGE_ENGLISH);
    ASSERT_EQ(InitFileMode(), AM_OK);
    EXPECT_EQ(driver::MessageBoxesShown().at(0).text,
              "Is the Halvex Tarq connected to the computer?");
    EXPECT_EQ(Shown(266), "~Select files");
    Choose({File(1), File(3)});
    EXPECT_EQ(Shown(265), "Files selected: 2");
    EXPECT_EQ(Shown(269), "No.1 to 2");
}

}  // namespace
}  // namespace velmora::testing
