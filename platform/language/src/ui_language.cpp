/*
 * Chooses Japanese or English from the locale variables; VelmoraUiLanguage feeds the environment
 * to VelmoraLanguageFromLocale once and keeps the answer.
 */
#include <velmora/ui_language.h>

#include <cstdlib>
#include <cstring>
#include <initializer_list>

VELMORA_LANGUAGE VelmoraLanguageFromLocale(const char* lcAll, const char* lcMessages,
                                           const char* lang) {
    for (const char* value : {lcAll, lcMessages, lang}) {
        if (value == nullptr || value[0] == '\0') continue;
        return std::strncmp(value, "ja", 2) == 0 ? VELMORA_LANGUAGE_JAPANESE
                                                 : VELMORA_LANGUAGE_ENGLISH;
    }
    return VELMORA_LANGUAGE_ENGLISH;
}

VELMORA_LANGUAGE VelmoraUiLanguage(void) {
    // A local static is set once, even if several threads make the first call together.
    static const VELMORA_LANGUAGE language = VelmoraLanguageFromLocale(
        std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
    return language;
}
