// velmora's resources: every text in both languages with the same arguments.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "resources/app_tables.h"

namespace velmora::app {
namespace {

// The conversions of a format in order ("%s", "%02d", …), "%%" left out.
std::vector<std::string> Conversions(std::string_view text) {
    std::vector<std::string> found;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        size_t end = text.find_first_of("sdiuxXc%", i + 1);
        if (end == std::string_view::npos) break;
        if (text[end] != '%' || end != i + 1) found.emplace_back(text.substr(i, end - i + 1));
        i = end;
    }
    return found;
}

bool IsAscii(std::string_view text) {
    for (unsigned char c : text) {
        if (c >= 0x80) return false;
    }
    return true;
}

std::map<std::string, std::string> EnglishTable() {
    std::map<std::string, std::string> english;
    for (const EnglishRow& row : kAppEnglish) {
        EXPECT_TRUE(english.emplace(row.original, row.english).second) << "twice: " << row.original;
        EXPECT_TRUE(IsAscii(row.english)) << row.english;
    }
    return english;
}

TEST(AppResources, EveryStringHasItsEnglishTextWithTheSameArguments) {
    auto english = EnglishTable();
    for (const STRINGROW& row : kAppStrings) {
        SCOPED_TRACE(row.id);
        auto found = english.find(row.pszText);
        ASSERT_NE(found, english.end()) << row.pszText;
        EXPECT_EQ(Conversions(found->second), Conversions(row.pszText));
        EXPECT_EQ(found->second.find('~') != std::string::npos,
                  std::string_view(row.pszText).find('~') != std::string_view::npos);
    }
}

TEST(AppResources, EveryJapaneseDialogAndMenuTextHasAnEnglishText) {
    auto english = EnglishTable();
    std::vector<std::string> texts;
    for (const DLGTABLE& dialog : kAppDialogs) {
        texts.emplace_back(dialog.pszTitle);
        for (ULONG i = 0; i < dialog.cItems; ++i) texts.emplace_back(dialog.items[i].pszText);
    }
    for (const MENUTABLE& menu : kAppMenus) {
        for (ULONG i = 0; i < menu.cRows; ++i) texts.emplace_back(menu.rows[i].pszText);
    }
    for (const std::string& text : texts) {
        if (IsAscii(text)) continue;
        auto found = english.find(text);
        ASSERT_NE(found, english.end()) << text;
        EXPECT_EQ(Conversions(found->second), Conversions(text)) << text;
        EXPECT_EQ(found->second.find('~') != std::string::npos, text.find('~') != std::string::npos)
            << text;
    }
}

TEST(AppResources, ConversionsAreFoundInOrder) {
    EXPECT_EQ(Conversions("%s は %d.%02d %% %s"),
              (std::vector<std::string>{"%s", "%d", "%02d", "%s"}));
}

}  // namespace
}  // namespace velmora::app
