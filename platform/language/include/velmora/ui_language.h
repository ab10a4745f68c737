/* The language of the user interface: Japanese for a Japanese locale, English
 * for every other one. The program's texts are written in Japanese; English
 * tables stand beside them (see velmora/win_resources.h). */
#pragma once

#include <velmora/os_types.h>

typedef enum { VELMORA_LANGUAGE_ENGLISH = 0, VELMORA_LANGUAGE_JAPANESE = 1 } VELMORA_LANGUAGE;

/* The language of a locale given as the values of LC_ALL, LC_MESSAGES and
 * LANG (each may be NULL): the first non-empty one decides, and a value
 * starting with "ja" is Japanese. "C", "POSIX" and no locale are English. */
VELMORA_EXTERN_C VELMORA_LANGUAGE VelmoraLanguageFromLocale(const char* lcAll,
                                                            const char* lcMessages,
                                                            const char* lang);

/* The language of this process: read from the environment at the first call
 * and the same for the rest of the process. */
VELMORA_EXTERN_C VELMORA_LANGUAGE VelmoraUiLanguage(void);
