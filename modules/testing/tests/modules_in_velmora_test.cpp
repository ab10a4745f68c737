// The three access modules bound by velmora itself, headless: the user
// chooses the camera and port and presses Start against velmora-camsim on
// the virtual line; the module's pages join velmora's notebook, velmora
// makes a record per picture, and the pages' runs reach velmora's main
// client.
#include <chrono>
#include <cstring>
#include <filesystem>

#include "camsim/camsim_launcher.h"
#include "pictures/picture_record.h"
#include "velmora/module_fixture.h"
#include "velmora_fixture.h"

namespace velmora::app::testing {
namespace {

namespace driver = win::driver;

class ModulesInVelmoraTest : public VelmoraTest {
  protected:
    void SetUp() override {
        VelmoraTest::SetUp();
        if (access(camsim::CamsimExecutableBesideSelf().c_str(), X_OK) != 0)
            GTEST_SKIP() << "velmora-camsim is not built";
    }
    std::optional<camsim::CamsimProcess> Camera(const std::string& model, int count,
                                                std::vector<std::string> more = {}) {
        camsim::LaunchOptions options;
        options.camera = model;
        options.arguments = {"--count", std::to_string(count)};
        options.arguments.insert(options.arguments.end(), more.begin(), more.end());
        std::string error;
        auto simulator = camsim::CamsimProcess::Launch(options, &error);
        EXPECT_TRUE(simulator.has_value()) << error;
        if (simulator) setenv("VELMORA_COM1", simulator->Device().c_str(), 1);
        return simulator;
    }
    // Chooses the camera by its name in the list, COM1, and presses Start.
    void Start(const std::string& name) {
        const auto list = driver::Combo(app().selectPage, kCameraList);
        const auto found = std::find(list.entries.begin(), list.entries.end(), name);
        ASSERT_NE(found, list.entries.end()) << name;
        StartCamera(static_cast<LONG>(found - list.entries.begin()), 1);
        driver::Pump();
    }
    // The user closes the main window (velmora calls TermCamera), then it goes.
    void CloseVelmora() {
        ASSERT_TRUE(driver::CloseFrame(app().frame));
        driver::Pump();
        QMSG quit{};  // the program would end here; the next start needs the queue
        WinPeekMsg(app().hab, &quit, 0, WM_QUIT, WM_QUIT, PM_REMOVE);
        EndVelmora();
        ResetDriver();
    }
    // velmora bound to the camera, its module's camera page on top.
    HWND Bind(const std::string& name) {
        StartVelmora();
        driver::AnswerMessageBox(MBID_YES);
        Start(name);
        const auto book = driver::Notebook(app().notebook);
        for (const auto& page : book.pages)
            if (page.id == book.topPage) return page.window;
        return 0;
    }
    // The user asks for picture n on the module's page.
    void AskForPicture(HWND page, ULONG spin, ULONG button, LONG n) {
        ASSERT_TRUE(driver::SetSpinValue(page, spin, n));
        ASSERT_TRUE(driver::Click(page, button));
    }
    PictureRecord& Record(SHORT n) { return *app().pictures[n - 1]; }
    bool Shown(SHORT n) { return Record(n).flags & kRecordDataComplete; }
    std::vector<BYTE> Pixels(SHORT n) {
        constexpr size_t kHeader = 78;
        const BYTE* block = Record(n).image;
        uint32_t size = 0;  // the BMP file size
        std::memcpy(&size, block + 2, sizeof size);
        return std::vector<BYTE>(block + kHeader, block + size);
    }
    std::vector<std::string> Tabs() {
        std::vector<std::string> tabs;
        for (const auto& page : driver::Notebook(app().notebook).pages)
            tabs.push_back(page.tabText);
        return tabs;
    }
};

TEST_F(ModulesInVelmoraTest, EachCameraModuleJoinsTheNotebookWithItsPictures) {
    struct Case {
        const char* name;
        const char* model;
        int count;
        std::vector<std::string> moduleTabs;
        ULONG pictureButton;  // the single-picture button of the module's camera page
    };
    const Case cases[] = {
        {"Halvex Tarq", "tarq", 4, {"Get ~Image", "Image ~File"}, 391},
        {"Halvex Zolk", "zolk", 3, {"Get ~Image"}, 263},
        {"ZELTA Wemb", "wemb", 2, {"Get ~Image"}, 263},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto simulator = Camera(c.model, c.count);
        ASSERT_TRUE(simulator);
        StartVelmora();
        const std::vector<std::string> velmoraTabs = Tabs();
        driver::AnswerMessageBox(MBID_YES);  // tarqa's question
        Start(c.name);
        ASSERT_NE(app().moduleDialog, 0u) << "InitCamera succeeded";
        EXPECT_EQ(app().pictureCount, c.count);

        std::vector<std::string> expected = velmoraTabs;
        expected.insert(expected.end(), c.moduleTabs.begin(), c.moduleTabs.end());
        EXPECT_EQ(Tabs(), expected) << "the module's pages come last";
        const auto book = driver::Notebook(app().notebook);
        const HWND cameraPage = book.pages[velmoraTabs.size()].window;
        EXPECT_EQ(book.topPage, book.pages[velmoraTabs.size()].id) << "turned to the module's page";
        EXPECT_TRUE(driver::Click(cameraPage, c.pictureButton));
        driver::Pump();
        EXPECT_FALSE(WinIsWindowEnabled(WinWindowFromID(cameraPage, c.pictureButton)))
            << "the page waits for the run to end";
        // velmora ends with its picture windows open, not while one starts.
        EXPECT_TRUE(driver::WaitUntil([&] { return Shown(1); }, std::chrono::seconds(120)));
        CloseVelmora();
    }
}

TEST_F(ModulesInVelmoraTest, TarqWithoutACameraOffersItsFilePageOnly) {
    StartVelmora();
    const size_t velmoraPages = Tabs().size();
    driver::AnswerMessageBox(MBID_NO);
    Start("Halvex Tarq");
    ASSERT_NE(app().moduleDialog, 0u);
    EXPECT_EQ(app().pictureCount, 0);
    const auto tabs = Tabs();
    ASSERT_EQ(tabs.size(), velmoraPages + 1);
    EXPECT_EQ(tabs.back(), "Image ~File");
    CloseVelmora();
}

struct CameraCase {
    const char* name;
    const char* model;
    ULONG spin, button;  // picture number and "通常イメージ(~N)" on the module's camera page
};
const CameraCase kCameras[] = {
    {"Halvex Tarq", "tarq", 388, 391},
    {"Halvex Zolk", "zolk", 260, 263},
    {"ZELTA Wemb", "wemb", 260, 263},
};

TEST_F(ModulesInVelmoraTest, APictureShownByVelmoraEqualsWhatTheCliWrites) {
    namespace fs = std::filesystem;
    for (const CameraCase& c : kCameras) {
        SCOPED_TRACE(c.name);
        auto simulator = Camera(c.model, 3);
        ASSERT_TRUE(simulator);
        const fs::path folder = fs::path(dir().path()) / c.model;
        ASSERT_EQ(
            velmora::testing::RunCli(std::string("-c ") + c.model + " -p " + simulator->Device() +
                                     " get 2 -f bmp -o " + folder.string() + " -n pic%"),
            0);
        const HWND page = Bind(c.name);
        AskForPicture(page, c.spin, c.button, 2);
        ASSERT_TRUE(driver::WaitUntil([&] { return Shown(2); }, std::chrono::seconds(120)));
        EXPECT_EQ(Pixels(2), velmora::testing::BmpPixels((folder / "pic2.bmp").string()));
        ASSERT_TRUE(driver::WaitUntil(
            [&] { return WinIsWindowEnabled(WinWindowFromID(page, c.button)) != 0; },
            std::chrono::seconds(10)))
            << "the page comes back when the picture is shown";
        CloseVelmora();
    }
}

TEST_F(ModulesInVelmoraTest, ClosingAPictureWindowStopsItsTransferAndTheNextPictureComes) {
    for (const CameraCase& c : kCameras) {
        if (std::string(c.model) == "zolk") continue;  // its paced pictures take minutes
        SCOPED_TRACE(c.name);
        auto simulator = Camera(c.model, 2, {"--timing"});
        ASSERT_TRUE(simulator);
        const HWND page = Bind(c.name);
        AskForPicture(page, c.spin, c.button, 1);
        ASSERT_TRUE(driver::WaitUntil(
            [&] { return Record(1).frame != 0u && (Record(1).flags & kRecordGetImageRunning); },
            std::chrono::seconds(30)));
        driver::WaitUntil([] { return false; }, std::chrono::seconds(1));  // well into the transfer
        const auto closed = std::chrono::steady_clock::now();
        ASSERT_TRUE(driver::CloseFrame(Record(1).frame));
        ASSERT_TRUE(driver::WaitUntil(
            [&] { return WinIsWindowEnabled(WinWindowFromID(page, c.button)) != 0; },
            std::chrono::seconds(60)));
        const auto stopped = std::chrono::steady_clock::now() - closed;
        EXPECT_FALSE(Shown(1));

        const auto asked = std::chrono::steady_clock::now();
        AskForPicture(page, c.spin, c.button, 2);
        ASSERT_TRUE(driver::WaitUntil([&] { return Shown(2); }, std::chrono::seconds(120)))
            << "the next picture has a cancel of its own";
        // The Wemb protocol has no abort: the rest of that picture is still
        // read off the line, only not decoded.
        if (std::string(c.model) == "tarq") {
            EXPECT_LT(stopped, std::chrono::steady_clock::now() - asked)
                << "the closed picture stopped before a whole transfer";
        }
        CloseVelmora();
    }
}

}  // namespace
}  // namespace velmora::app::testing
