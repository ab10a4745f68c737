#include <dlfcn.h>

#include <cstring>

#include "window_fixture.h"

namespace velmora::win::testing {
namespace {

constexpr HMODULE kPluginHandle = 77;

APIRET QueryModuleName(HMODULE hmod, ULONG cbName, PCHAR pch) {
    if (hmod != kPluginHandle || std::strlen(WINDOW_TEST_PLUGIN) >= cbName) return 6;
    std::strcpy(reinterpret_cast<char*>(pch), WINDOW_TEST_PLUGIN);
    return 0;
}

using ResourcesTest = WindowTest;

TEST_F(ResourcesTest, PluginResourcesAreFoundByItsModuleHandleWhileItIsLoaded) {
    WinSetModuleNameQuery(QueryModuleName);
    char text[64];
    EXPECT_EQ(WinLoadString(hab, kPluginHandle, 4097, sizeof text, text), 0) << "not loaded yet";

    void* plugin = dlopen(WINDOW_TEST_PLUGIN, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(plugin, nullptr) << dlerror();
    EXPECT_GT(WinLoadString(hab, kPluginHandle, 4097, sizeof text, text), 0);
    EXPECT_STREQ(text, "Wemb 撮影枚数 %d枚");
    EXPECT_EQ(WinLoadString(hab, 0, 4097, sizeof text, text), 0)
        << "the program has no such string";
    // The program's own string 257 differs from the plug-in's.
    WinLoadString(hab, 0, 257, sizeof text, text);
    EXPECT_STREQ(text, "~Camera select");
    WinLoadString(hab, kPluginHandle, 257, sizeof text, text);
    EXPECT_STREQ(text, "Get ~Image");

    HWND page = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, kPluginHandle, 257, nullptr);
    ASSERT_NE(page, 0u);
    EXPECT_EQ(driver::Text(WinWindowFromID(page, 258)), "Wemb 撮影枚数 -枚");
    WinDestroyWindow(page);

    dlclose(plugin);
    EXPECT_EQ(WinLoadString(hab, kPluginHandle, 4097, sizeof text, text), 0) << "unloaded";
    WinSetModuleNameQuery(nullptr);
    EXPECT_EQ(WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, kPluginHandle, 257, nullptr), 0u);
}

}  // namespace
}  // namespace velmora::win::testing
