// velmora's start-up and main window, headless.
#include "velmora_fixture.h"

namespace velmora::app::testing {
namespace {

namespace driver = win::driver;

TEST_F(VelmoraTest, FreshSettingsGetTheThreeCamerasInOrder) {
    StartVelmora();
    EXPECT_EQ(Settings().find("[Library]\n"
                              "Halvex Zolk = \"zolk\"\n"
                              "Halvex Tarq = \"tarqa\"\n"
                              "ZELTA Wemb = \"wemb\"\n"),
              Settings().find("[Library]"));
    EXPECT_NE(Settings().find("[Library]"), std::string::npos);
    EXPECT_EQ(driver::Combo(app().selectPage, kCameraList).entries,
              (std::vector<std::string>{"Halvex Zolk", "Halvex Tarq", "ZELTA Wemb"}));
}

TEST_F(VelmoraTest, ACameraListWithAnyKeyIsLeftAsItIs) {
    WriteSettings("[Library]\nOther = \"other\"\n");
    StartVelmora();
    EXPECT_EQ(driver::Combo(app().selectPage, kCameraList).entries,
              (std::vector<std::string>{"Other"}));
    EXPECT_EQ(Settings().find("Halvex"), std::string::npos);
}

TEST_F(VelmoraTest, MainWindowHoldsTheNotebookWithThreePages) {
    StartVelmora();
    EXPECT_EQ(driver::Text(app().frame), "Velmora");
    EXPECT_EQ(driver::FrameFlags(app().frame), 0x481Bu);
    EXPECT_EQ(WinQueryWindowULong(app().notebook, QWL_STYLE) & 0xFFFF, 0x8811u);
    EXPECT_EQ(WinQueryWindowUShort(app().notebook, QWS_ID), 4);
    auto notebook = driver::Notebook(app().notebook);
    ASSERT_EQ(notebook.pages.size(), 3u);
    struct Expected {
        HWND window;
        USHORT style;
        const char* tab;
        const char* status;
    } expected[] = {
        {app().selectPage, BKA_MAJOR, "~Camera select", "Page 1 of 2"},
        {app().versionPage, BKA_MINOR, "~Version 情報", "Page 2 of 2"},
        {app().optionsPage, BKA_MAJOR, "~Options", ""},
    };
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(notebook.pages[i].window, expected[i].window);
        EXPECT_EQ(notebook.pages[i].style & (BKA_MAJOR | BKA_MINOR), expected[i].style);
        EXPECT_EQ(notebook.pages[i].tabText, expected[i].tab);
        EXPECT_EQ(notebook.pages[i].statusText, expected[i].status);
    }
    EXPECT_EQ(notebook.topPage, notebook.pages[0].id);
    EXPECT_EQ(notebook.majorTab.cx, 150);
    EXPECT_EQ(notebook.minorTab.cy, 36);
    EXPECT_EQ(WinQueryFocus(HWND_DESKTOP), driver::Control(app().selectPage, kStartButton));
    EXPECT_NE(app().dive, 0u);
    EXPECT_EQ(app().screenDepth, 32u);
}

}  // namespace
}  // namespace velmora::app::testing
