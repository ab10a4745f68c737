#include <stdlib.h>
#include <velmora/kernel.h>

#include <string>

#include "window_fixture.h"

namespace velmora::win::testing {
namespace {

using ResourcesTest = WindowTest;

// Icon 7 in two sizes, listed largest first; icon 8 has a short row.
const ULONG kColours[] = {0xFFFF0000u, 0xFF0000FFu};
const PCSZ kSmallRows[] = {"r.", "br"};
const PCSZ kLargeRows[] = {"rrr", "b.b", "rrr"};
const PCSZ kShortRows[] = {"rr", "r"};
const ICONIMAGE kSevenImages[] = {{3, 3, "rb", kColours, kLargeRows},
                                  {2, 2, "rb", kColours, kSmallRows}};
const ICONIMAGE kEightImages[] = {{2, 2, "rb", kColours, kShortRows}};
const ICONTABLE kIcons[] = {{7, VELMORA_ROWS(kSevenImages)}, {8, VELMORA_ROWS(kEightImages)}};
const ICONSET kIconSet = {VELMORA_ROWS(kIcons)};

TEST_F(ResourcesTest, PluginResourcesAreFoundByItsModuleHandle) {
    driver::SetLanguage(VELMORA_LANGUAGE_JAPANESE);
    std::string directory = WINDOW_TEST_PLUGIN;
    directory.resize(directory.rfind('/'));
    setenv("VELMORA_MODULE_PATH", directory.c_str(), 1);
    char failName[64];
    HMODULE plugin = 0;
    ASSERT_EQ(DosLoadModule(failName, sizeof failName, "window_test_plugin", &plugin), 0u);

    char text[64];
    EXPECT_GT(WinLoadString(hab, plugin, 4097, sizeof text, text), 0);
    EXPECT_STREQ(text, "Wemb 撮影枚数 %d枚");
    EXPECT_EQ(WinLoadString(hab, 0, 4097, sizeof text, text), 0)
        << "the program has no such string";
    // The same id means a different string in the program and the plug-in.
    WinLoadString(hab, 0, 257, sizeof text, text);
    EXPECT_STREQ(text, "~Camera select");
    WinLoadString(hab, plugin, 257, sizeof text, text);
    EXPECT_STREQ(text, "画像取得(~I)");

    HWND page = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, plugin, 257, nullptr);
    ASSERT_NE(page, 0u);
    EXPECT_EQ(driver::Text(WinWindowFromID(page, 258)), "Wemb 撮影枚数 -枚");
    EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, 0, 257, nullptr) != 0, true)
        << "the program's own dialog 257";
    WinDestroyWindow(page);

    EXPECT_EQ(DosFreeModule(plugin), 0u);
    EXPECT_EQ(WinLoadString(hab, plugin, 4097, sizeof text, text), 0) << "unloaded";
    EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, 12345, 257, nullptr), 0u);
}

TEST_F(ResourcesTest, PluginInsertsItsOwnPageIntoTheProgramsNotebook) {
    driver::SetLanguage(VELMORA_LANGUAGE_JAPANESE);
    std::string directory = WINDOW_TEST_PLUGIN;
    directory.resize(directory.rfind('/'));
    setenv("VELMORA_MODULE_PATH", directory.c_str(), 1);
    char failName[64];
    HMODULE plugin = 0;
    ASSERT_EQ(DosLoadModule(failName, sizeof failName, "window_test_plugin", &plugin), 0u);
    PFN insert = nullptr;
    ASSERT_EQ(DosQueryProcAddr(plugin, 0, "InsertPage", &insert), 0u);

    HWND notebook = WinCreateWindow(HWND_DESKTOP, WC_NOTEBOOK, "", WS_VISIBLE | 0x8811, 0, 0, 600,
                                    400, 0, HWND_TOP, 4, nullptr, nullptr);
    auto insertPage = reinterpret_cast<HWND (*)(HMODULE, HWND, LONG)>(insert);
    HWND page = insertPage(plugin, notebook, 5);
    ASSERT_NE(page, 0u);
    driver::Pump();  // the page's UM_INIT

    auto book = driver::Notebook(notebook);
    ASSERT_EQ(book.pages.size(), 1u);
    EXPECT_EQ(book.pages[0].style, 0x141) << "major tab, status text, automatic page size";
    EXPECT_EQ(book.pages[0].tabText, "画像取得(~I)");
    EXPECT_EQ(book.pages[0].window, page);
    EXPECT_EQ(driver::Text(driver::Control(page, 258)), "Wemb 撮影枚数 5枚");
    auto last = driver::Spin(page, 269);
    EXPECT_EQ(last.value, 5);
    EXPECT_EQ(last.lower, 2);
    EXPECT_EQ(driver::CheckState(page, 265), 1);
    EXPECT_FALSE(driver::SetSpinValue(page, 267, 3)) << "the range is disabled while All is chosen";

    ASSERT_TRUE(driver::Click(page, 266));
    ASSERT_TRUE(driver::SetSpinValue(page, 267, 3));
    EXPECT_EQ(driver::Spin(page, 269).lower, 4) << "the last picture follows the first";
    EXPECT_EQ(driver::CheckState(page, 265), 0);

    WinDestroyWindow(notebook);
    EXPECT_EQ(DosFreeModule(plugin), 0u);
}

TEST_F(ResourcesTest, IconsComeInSizesOfKeyedPelsAndFramesWithTheFlagTakeThem) {
    ULONG sizes[4] = {};
    EXPECT_EQ(WinQueryIconSizes(0, 7, sizes, 4), 2u);
    EXPECT_EQ(sizes[0], 2u) << "smallest first";
    EXPECT_EQ(sizes[1], 3u);
    EXPECT_EQ(WinQueryIconSizes(0, 9, sizes, 4), 0u);

    ULONG pels[9] = {};
    ASSERT_TRUE(WinQueryIconPels(0, 7, 2, pels, 4));
    EXPECT_EQ(pels[0], 0xFFFF0000u);
    EXPECT_EQ(pels[1], 0u) << "a key outside the palette is transparent";
    EXPECT_EQ(pels[2], 0xFF0000FFu) << "top row first";
    EXPECT_FALSE(WinQueryIconPels(0, 7, 3, pels, 8)) << "too few pels given";
    EXPECT_FALSE(WinQueryIconPels(0, 7, 4, pels, 9)) << "no such size";
    EXPECT_FALSE(WinQueryIconPels(0, 8, 2, pels, 9)) << "a short row";

    struct Case {
        ULONG flags, id;
        bool found;
    };
    for (Case c : {Case{FCF_TITLEBAR | FCF_ICON, 7, true}, Case{FCF_TITLEBAR, 7, false},
                   Case{FCF_TITLEBAR | FCF_ICON, 9, false}}) {
        HWND client = 0;
        HWND frame =
            WinCreateStdWindow(HWND_DESKTOP, 0, &c.flags, nullptr, "Icon", 0, 0, c.id, &client);
        ASSERT_NE(frame, 0u);
        driver::FrameIconId icon = driver::FrameIcon(frame);
        EXPECT_EQ(icon.found, c.found) << c.flags << " " << c.id;
        EXPECT_EQ(icon.id, c.found ? c.id : 0u);
        WinDestroyWindow(frame);
    }
}

}  // namespace
}  // namespace velmora::win::testing

VELMORA_ICONS(velmora::win::testing::kIconSet)
