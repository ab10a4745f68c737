// Resources written in Japanese with an English table beside them, shown in
// the language chosen for the process.
#include <stdlib.h>
#include <velmora/kernel.h>

#include <string>
#include <vector>

#include "window_fixture.h"

namespace velmora::win::testing {
namespace {

// The three controls cover a text with an English row, one without, and an empty one.
const DLGITEMROW kItems[] = {
    {WC_BUTTON, "開始(~S)", 259, 30, 8, 64, 18, BS_PUSHBUTTON | WS_VISIBLE},
    {WC_STATIC, "Velmora", 258, 0, 124, 220, 26, SS_TEXT | WS_VISIBLE},  // no row: as written
    {WC_STATIC, "", 260, 0, 100, 220, 10, SS_TEXT | WS_VISIBLE},
};
const DLGTABLE kDialogs[] = {
    {7001, "カメラ選択", 0, 0, 220, 150, 0, FCF_TITLEBAR, VELMORA_ROWS(kItems)}};
// The first number is the nesting level: 0 for the entry on the bar, 1 for the two rows of its
// submenu.
const MENUROW kMenuRows[] = {
    {0, 7100, "ファイル(~F)", MIS_TEXT | MIS_SUBMENU, 0},
    {1, 7101, "終了(~X)", MIS_TEXT, 0},
    {1, 7102, "", MIS_SEPARATOR, 0},
};
const MENUTABLE kMenus[] = {{7002, VELMORA_ROWS(kMenuRows)}};
// 7004 has no row in the English table on purpose, to show what happens to an untranslated text.
const STRINGROW kStrings[] = {{7003, "%d枚目のイメージをロード中です"}, {7004, "未訳"}};
const RESOURCESET kSet = {VELMORA_ROWS(kDialogs), VELMORA_ROWS(kMenus), nullptr, 0,
                          VELMORA_ROWS(kStrings)};

// Rows are found by the original text, not by a resource number, so a changed Japanese text needs
// the same change here. The tilde that marks the mnemonic is part of both texts.
const TRANSLATIONROW kEnglishRows[] = {
    {"開始(~S)", "~Start"},
    {"カメラ選択", "Camera selection"},
    {"ファイル(~F)", "~File"},
    {"終了(~X)", "E~xit"},
    {"%d枚目のイメージをロード中です", "Loading picture %d"},
};
const TRANSLATIONSET kEnglish = {VELMORA_ROWS(kEnglishRows)};

class LanguagesTest : public WindowTest {
  protected:
    // Registered anew for each test, with the English rows tied to the program's own set.
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(WinRegisterTranslatedResources(&kSet, &kEnglish));
    }
    void TearDown() override {
        // The set's address identifies the registration, so this must be the same kSet that SetUp
        // passed.
        WinUnregisterResources(&kSet);
        WindowTest::TearDown();
    }
};

// Loads the same dialog, menu and string once per language. The case table holds what each must
// show; controls 258 and 260 are checked against fixed texts, as no language changes them.
TEST_F(LanguagesTest, ProgramResourcesFollowTheLanguage) {
    struct Case {
        VELMORA_LANGUAGE language;
        const char *title, *button, *menu, *item, *loading;
    };
    const Case cases[] = {
        {VELMORA_LANGUAGE_JAPANESE, "カメラ選択", "開始(~S)", "ファイル(~F)", "終了(~X)",
         "%d枚目のイメージをロード中です"},
        {VELMORA_LANGUAGE_ENGLISH, "Camera selection", "~Start", "~File", "E~xit",
         "Loading picture %d"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.language);
        // Set before anything is loaded, so that dialog, menu and string are all fetched under
        // this language.
        driver::SetLanguage(c.language);
        HWND dialog = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, 0, 7001, nullptr);
        ASSERT_NE(dialog, 0u);
        EXPECT_EQ(driver::Text(dialog), c.title);
        // The title reaches both the dialog window and its title-bar control, and both must be
        // translated.
        EXPECT_EQ(driver::Text(WinWindowFromID(dialog, FID_TITLEBAR)), c.title);
        EXPECT_EQ(driver::Text(driver::Control(dialog, 259)), c.button);
        EXPECT_EQ(driver::Text(driver::Control(dialog, 258)), "Velmora");
        EXPECT_EQ(driver::Text(driver::Control(dialog, 260)), "");

        HWND menu = WinLoadMenu(dialog, 0, 7002);
        ASSERT_NE(menu, 0u);
        auto items = driver::Menu(menu).items;
        // The submenu entry, its item and the separator come back as one flat list in table order.
        ASSERT_EQ(items.size(), 3u);
        EXPECT_EQ(items[0].text, c.menu);
        EXPECT_EQ(items[1].text, c.item);
        EXPECT_EQ(items[2].text, "");
        WinDestroyWindow(dialog);

        char text[64];
        // The result is the length in bytes without the terminator: 18 for the English text, 44
        // for the Japanese in UTF-8. Both fit the 64-byte buffer.
        EXPECT_EQ(WinLoadString(hab, 0, 7003, sizeof text, text),
                  static_cast<LONG>(std::string(c.loading).size()));
        EXPECT_STREQ(text, c.loading);
        WinLoadMessage(hab, 0, 7004, sizeof text, text);
        EXPECT_STREQ(text, "未訳") << "a text without a row stays as written";
    }
}

TEST_F(LanguagesTest, ResetFollowsTheLocaleAgain) {
    driver::SetLanguage(VELMORA_LANGUAGE_ENGLISH);
    driver::Reset();
    char text[64];
    WinLoadString(hab, 0, 7003, sizeof text, text);
    // The expected text is chosen at run time because the language after a reset depends on the
    // locale the tests run under.
    EXPECT_STREQ(text, VelmoraUiLanguage() == VELMORA_LANGUAGE_ENGLISH
                           ? "Loading picture %d"
                           : "%d枚目のイメージをロード中です");
}

TEST_F(LanguagesTest, TextsOfAModuleAreListedAndLookedUp) {
    // Called with no buffer, the query returns the number of texts, which sizes the vector for the
    // second call.
    std::vector<PCSZ> texts(WinQueryResourceTexts(0, nullptr, 0));
    ASSERT_EQ(WinQueryResourceTexts(0, texts.data(), texts.size()), texts.size());
    // Comparing with a string_view compares characters; two plain pointers would match only if
    // they were the same address.
    auto listed = [&](std::string_view text) {
        return std::find(texts.begin(), texts.end(), text) != texts.end();
    };
    // These are originals, so texts without an English row, such as "Velmora" and "未訳", belong to
    // the list too.
    for (const char* text : {"カメラ選択", "開始(~S)", "Velmora", "ファイル(~F)", "終了(~X)",
                             "%d枚目のイメージをロード中です", "未訳"}) {
        EXPECT_TRUE(listed(text)) << text;
    }
    EXPECT_FALSE(listed("")) << "empty texts are not listed";
    PCSZ first = nullptr;
    EXPECT_EQ(WinQueryResourceTexts(0, &first, 1), texts.size()) << "the total, whatever fits";

    driver::SetLanguage(VELMORA_LANGUAGE_JAPANESE);
    // The lookup goes straight to the table: Japanese is set, yet the English row comes back. A
    // null result means that there is no row, so a caller can fall back to the original.
    EXPECT_STREQ(WinTranslateText(0, "終了(~X)"), "E~xit") << "whatever the language";
    EXPECT_EQ(WinTranslateText(0, "未訳"), nullptr);
    EXPECT_EQ(WinTranslateText(0, nullptr), nullptr);
}

TEST_F(LanguagesTest, PluginEnglishTableIsFoundByItsModuleHandle) {
    // Cutting at the last slash leaves the plug-in's folder, so the path must contain one. The
    // loader then gets that folder through the environment and finds the plug-in by its bare name.
    std::string directory = WINDOW_TEST_PLUGIN;
    directory.resize(directory.rfind('/'));
    setenv("VELMORA_MODULE_PATH", directory.c_str(), 1);
    char failName[64];
    HMODULE plugin = 0;
    ASSERT_EQ(DosLoadModule(failName, sizeof failName, "window_test_plugin", &plugin), 0u);

    driver::SetLanguage(VELMORA_LANGUAGE_ENGLISH);
    char text[64];
    // The module handle selects whose resources are searched; 0 stands for the program itself.
    WinLoadString(hab, plugin, 4097, sizeof text, text);
    EXPECT_STREQ(text, "Wemb pictures taken: %d");
    HWND page = WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, nullptr, plugin, 257, nullptr);
    ASSERT_NE(page, 0u);
    EXPECT_EQ(driver::Text(driver::Control(page, 265)), "~All");
    WinDestroyWindow(page);

    // Every text of the plug-in has its English row.
    std::vector<PCSZ> texts(WinQueryResourceTexts(plugin, nullptr, 0));
    WinQueryResourceTexts(plugin, texts.data(), texts.size());
    // A text added to the plug-in changes this number and needs an English row as well, or the
    // loop below fails.
    EXPECT_EQ(texts.size(), 6u);
    for (PCSZ original : texts) EXPECT_NE(WinTranslateText(plugin, original), nullptr) << original;
    // This text has a row in the plug-in's table, so a null result under module 0 shows that the
    // lookup does not cross modules.
    EXPECT_EQ(WinTranslateText(0, "全部(~A)"), nullptr) << "the program's tables are others";
    // The page made from the plug-in's resources has been destroyed before its module is released.
    EXPECT_EQ(DosFreeModule(plugin), 0u);
}

}  // namespace
}  // namespace velmora::win::testing
