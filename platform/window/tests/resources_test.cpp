/*
 * Loads a real plug-in module and checks that resources are looked up in the module whose handle
 * is given, with no fallback to another. The first test compares strings and dialogs that share
 * ids between program and plug-in, then frees the module and looks again. The second lets the
 * plug-in put its page into a notebook of the program and works the page's controls through the
 * driver.
 */
#include <stdlib.h>
#include <velmora/kernel.h>

#include <string>

#include "window_fixture.h"

namespace velmora::win::testing {
namespace {

using ResourcesTest = WindowTest;

TEST_F(ResourcesTest, PluginResourcesAreFoundByItsModuleHandle) {
    driver::SetLanguage(VELMORA_LANGUAGE_JAPANESE);
    std::string directory = WINDOW_TEST_PLUGIN;
    // Cuts the path at its last slash, leaving the directory, because the module is loaded by bare
    // name through the search path set next.
    directory.resize(directory.rfind('/'));
    setenv("VELMORA_MODULE_PATH", directory.c_str(), 1);
    char failName[64];
    HMODULE plugin = 0;
    ASSERT_EQ(DosLoadModule(failName, sizeof failName, "window_test_plugin", &plugin), 0u);

    char text[64];
    EXPECT_GT(WinLoadString(hab, plugin, 4097, sizeof text, text), 0);
    EXPECT_STREQ(text, "Wemb 撮影枚数 %d枚");
    // The plug-in is loaded and does have 4097, so this shows that handle 0 does not look into
    // plug-ins.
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
    // The program has a dialog 257, so a null result shows that an unknown handle does not fall
    // back to it.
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
    // The export comes back as a generic function pointer; this cast has to match the signature of
    // InsertPage in the plug-in.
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
    // The driver refuses because the control is disabled, so the value is not even tried.
    EXPECT_FALSE(driver::SetSpinValue(page, 267, 3)) << "the range is disabled while All is chosen";

    // Choosing the other button enables the range. Setting the first picture to 3 then raises the
    // lower limit of the last from 2 to 4.
    ASSERT_TRUE(driver::Click(page, 266));
    ASSERT_TRUE(driver::SetSpinValue(page, 267, 3));
    EXPECT_EQ(driver::Spin(page, 269).lower, 4) << "the last picture follows the first";
    EXPECT_EQ(driver::CheckState(page, 265), 0);

    // The notebook is destroyed while the plug-in is still loaded, because its page was made by
    // the plug-in's code.
    WinDestroyWindow(notebook);
    EXPECT_EQ(DosFreeModule(plugin), 0u);
}

}  // namespace
}  // namespace velmora::win::testing
