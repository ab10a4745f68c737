// The three access modules bound by velmora itself, headless: the user
// chooses the camera and port and presses Start against velmora-camsim on
// the virtual line; the module's pages join velmora's notebook, velmora
// makes a record per picture, and the pages' runs reach velmora's main
// client.
#include "camsim/camsim_launcher.h"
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
    std::optional<camsim::CamsimProcess> Camera(const std::string& model, int count) {
        camsim::LaunchOptions options;
        options.camera = model;
        options.arguments = {"--count", std::to_string(count)};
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
        EndVelmora();
        ResetDriver();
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
}

}  // namespace
}  // namespace velmora::app::testing
