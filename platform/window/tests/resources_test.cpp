#include <stdlib.h>
#include <velmora/kernel.h>

#include <string>

#include "window_fixture.h"

namespace velmora::win::testing {
namespace {

using ResourcesTest = WindowTest;

TEST_F(ResourcesTest, PluginResourcesAreFoundByItsModuleHandle) {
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
    EXPECT_STREQ(text, "Get ~Image");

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

}  // namespace
}  // namespace velmora::win::testing
