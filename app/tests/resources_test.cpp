// velmora's resources: every text in both languages with the same arguments
// and mnemonics.
#include <gtest/gtest.h>
#include <velmora/win.h>

#include <string>
#include <vector>

namespace velmora::app {
namespace {

// The conversions of a format in order ("%s", "%02d", …), "%%" left out.
std::vector<std::string> Conversions(std::string_view text) {
    std::vector<std::string> found;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') continue;
        // The search passes over flags and widths up to the conversion letter, so "%02d" is taken
        // whole.
        size_t end = text.find_first_of("sdiuxXc%", i + 1);
        if (end == std::string_view::npos) break;
        if (text[end] != '%' || end != i + 1) found.emplace_back(text.substr(i, end - i + 1));
        // Continues after the conversion, so the second sign of "%%" does not start a new one:
        // "%d%% of %s" gives "%d" and "%s".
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

std::vector<std::string> ProgramTexts() {
    // The first call, without a buffer, returns the count; the second fills the texts and its
    // result sets the final size.
    std::vector<PCSZ> texts(WinQueryResourceTexts(0, nullptr, 0));
    texts.resize(WinQueryResourceTexts(0, texts.data(), static_cast<ULONG>(texts.size())));
    return {texts.begin(), texts.end()};
}

TEST(AppResources, EveryTextHasAnEnglishFormWithTheSameArgumentsAndMnemonic) {
    std::vector<std::string> texts = ProgramTexts();
    // Without this, an empty table would pass because the loop never runs.
    ASSERT_GT(texts.size(), 40u);
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        PCSZ english = WinTranslateText(0, text.c_str());
        if (english == nullptr) {
            EXPECT_TRUE(IsAscii(text)) << "a Japanese text without an English row";
            continue;
        }
        EXPECT_TRUE(IsAscii(english)) << english;
        EXPECT_EQ(Conversions(english), Conversions(text));
        // Only the presence of a mnemonic is compared; its letter may differ between the
        // languages.
        EXPECT_EQ(std::string_view(english).find('~') != std::string_view::npos,
                  text.find('~') != std::string::npos);
    }
}

}  // namespace
}  // namespace velmora::app
