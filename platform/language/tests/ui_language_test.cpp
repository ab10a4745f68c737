/*
 * Tests the choice of language, first with given values and then through the environment of the
 * process. VelmoraUiLanguage keeps its first answer, so a second test calling it in this process
 * would depend on the order of the tests.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <velmora/ui_language.h>

namespace {

TEST(UiLanguageTest, FirstNonEmptyLocaleVariableDecides) {
    struct Case {
        const char *lcAll, *lcMessages, *lang;
        VELMORA_LANGUAGE expected;
    };
    // An empty value is passed over like a null one, so "en_GB" decides behind an empty LC_ALL.
    // "C" is a value and hides the Japanese LANG behind it.
    const Case cases[] = {
        {"ja_JP.UTF-8", nullptr, nullptr, VELMORA_LANGUAGE_JAPANESE},
        {nullptr, nullptr, "ja_JP.eucJP", VELMORA_LANGUAGE_JAPANESE},
        {"ja", nullptr, nullptr, VELMORA_LANGUAGE_JAPANESE},
        {"en_US", nullptr, "ja_JP.UTF-8", VELMORA_LANGUAGE_ENGLISH},
        {nullptr, "ja_JP.UTF-8", "en_US.UTF-8", VELMORA_LANGUAGE_JAPANESE},
        {"", "en_GB", "ja_JP.UTF-8", VELMORA_LANGUAGE_ENGLISH},
        {"", "", "ja_JP.UTF-8", VELMORA_LANGUAGE_JAPANESE},
        {"C", nullptr, "ja_JP.UTF-8", VELMORA_LANGUAGE_ENGLISH},
        {nullptr, nullptr, "POSIX", VELMORA_LANGUAGE_ENGLISH},
        {nullptr, nullptr, "C.UTF-8", VELMORA_LANGUAGE_ENGLISH},
        {"", "", "", VELMORA_LANGUAGE_ENGLISH},
        {nullptr, nullptr, nullptr, VELMORA_LANGUAGE_ENGLISH},
        {"j", nullptr, nullptr, VELMORA_LANGUAGE_ENGLISH},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(VelmoraLanguageFromLocale(c.lcAll, c.lcMessages, c.lang), c.expected)
            << (c.lcAll ? c.lcAll : "(null)") << " / " << (c.lcMessages ? c.lcMessages : "(null)")
            << " / " << (c.lang ? c.lang : "(null)");
    }
}

TEST(UiLanguageTest, ChosenOnceFromTheEnvironment) {
    // The only call in this process, so the environment set here decides.
    unsetenv("LC_ALL");
    setenv("LC_MESSAGES", "ja_JP.UTF-8", 1);
    // English here, so that a Japanese answer can only come from LC_MESSAGES.
    setenv("LANG", "en_US.UTF-8", 1);
    EXPECT_EQ(VelmoraUiLanguage(), VELMORA_LANGUAGE_JAPANESE);
    // LC_ALL ranks first, so reading the environment again would now give English.
    setenv("LC_ALL", "C", 1);
    EXPECT_EQ(VelmoraUiLanguage(), VELMORA_LANGUAGE_JAPANESE) << "fixed for the process";
}

}  // namespace
