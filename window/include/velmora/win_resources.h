/* Resources: the dialogs, menus, accelerator tables and strings that a
 * program or plug-in carries, written as tables that read like a resource
 * script and found by module handle and id (module 0 = the program itself).
 * Texts are UTF-8.
 *
 *   static const DLGITEMROW kSelect[] = {
 *       {WC_STATIC, "Velmora", 258, 0, 124, 220, 26, SS_TEXT | DT_CENTER | WS_VISIBLE},
 *       {WC_BUTTON, "~Start", 259, 30, 8, 64, 18, BS_PUSHBUTTON | WS_VISIBLE | WS_TABSTOP},
 *   };
 *   static const DLGTABLE kDialogs[] = {{257, "", 0, 0, 220, 150, 0, 0, VELMORA_ROWS(kSelect)}};
 *   static const RESOURCESET kResources = {VELMORA_ROWS(kDialogs), ...};
 *   VELMORA_RESOURCES(kResources)
 *
 * Texts are written once, in Japanese; an English table beside them maps
 * each text to its English form. The layer shows the English form when the
 * user-interface language is English (velmora/ui_language.h):
 *
 *   static const TRANSLATIONROW kEnglishRows[] = {{"開始(~S)", "~Start"}};
 *   static const TRANSLATIONSET kEnglish = {VELMORA_ROWS(kEnglishRows)};
 *   VELMORA_RESOURCES_TRANSLATED(kResources, kEnglish)
 */
#pragma once

#include <velmora/win_types.h>

/* One control of a dialog: class, text, id, position and size in dialog
 * units (origin bottom left of the dialog), style. */
typedef struct _DLGITEMROW {
    PCSZ pszClass;
    PCSZ pszText;
    ULONG id;
    SHORT x;
    SHORT y;
    SHORT cx;
    SHORT cy;
    ULONG flStyle;
} DLGITEMROW;

/* A dialog: id, title, position and size in dialog units, window style,
 * frame creation flags (FCF_TITLEBAR and so on; 0 = a bare page), controls. */
typedef struct _DLGTABLE {
    ULONG id;
    PCSZ pszTitle;
    SHORT x;
    SHORT y;
    SHORT cx;
    SHORT cy;
    ULONG flStyle;
    ULONG flCreateFlags;
    const DLGITEMROW* items;
    ULONG cItems;
} DLGTABLE;

/* One menu item; level 0 is the menu bar (or the pop-up itself), level 1 a
 * submenu of the item above it with MIS_SUBMENU, and so on. */
typedef struct _MENUROW {
    USHORT level;
    ULONG id;
    PCSZ pszText;
    ULONG afStyle;
    ULONG afAttribute;
} MENUROW;

typedef struct _MENUTABLE {
    ULONG id;
    const MENUROW* rows;
    ULONG cRows;
} MENUTABLE;

typedef struct _ACCELTABLEROW {
    ULONG id;
    const ACCEL* keys;
    ULONG cKeys;
} ACCELTABLEROW;

typedef struct _STRINGROW {
    ULONG id;
    PCSZ pszText;
} STRINGROW;

typedef struct _RESOURCESET {
    const DLGTABLE* dialogs;
    ULONG cDialogs;
    const MENUTABLE* menus;
    ULONG cMenus;
    const ACCELTABLEROW* accelTables;
    ULONG cAccelTables;
    const STRINGROW* strings;
    ULONG cStrings;
} RESOURCESET;

/* A text of the resources and its English form. Every text the layer takes
 * from a set (strings, dialog titles, control texts, menu item texts) is
 * looked up by its whole original; a text without a row stays as written. */
typedef struct _TRANSLATIONROW {
    PCSZ pszOriginal;
    PCSZ pszEnglish;
} TRANSLATIONROW;

typedef struct _TRANSLATIONSET {
    const TRANSLATIONROW* rows;
    ULONG cRows;
} TRANSLATIONSET;

/* Icons: each id has one image per size, drawn as text rows (top row first,
 * one key character per pel) with a palette of keys and their 0xAARRGGBB
 * colours; a key not in the palette is transparent. Registered with
 * VELMORA_ICONS(set) beside the resources; a frame made with FCF_ICON takes
 * the icon of its resource id from the frame's module. */
typedef struct _ICONIMAGE {
    USHORT cx;
    USHORT cy;
    PCSZ pszKeys;         /* the palette's keys ... */
    const ULONG* colours; /* ... and their colours, one each */
    const PCSZ* rows;     /* cy rows of cx keys */
} ICONIMAGE;
typedef struct _ICONTABLE {
    ULONG id;
    const ICONIMAGE* images;
    ULONG cImages;
} ICONTABLE;
typedef struct _ICONSET {
    const ICONTABLE* icons;
    ULONG cIcons;
} ICONSET;
VELMORA_EXPORT BOOL WinRegisterIcons(const ICONSET* pSet);
VELMORA_EXPORT BOOL WinUnregisterIcons(const ICONSET* pSet);
/* The sizes (widths) an icon comes in, smallest first: writes up to cMax and
 * answers how many there are (0: no such icon). */
VELMORA_EXPORT ULONG WinQueryIconSizes(HMODULE hmod, ULONG id, PULONG acx, ULONG cMax);
/* The pels of one size, 0xAARRGGBB, top row first, cx * cy of them (cPels
 * at least that); FALSE when the icon has no such size or a row is short. */
VELMORA_EXPORT BOOL WinQueryIconPels(HMODULE hmod, ULONG id, ULONG cx, PULONG aulPels, ULONG cPels);
#define VELMORA_ICONS_EXPORT "VelmoraIcons"
typedef const ICONSET* (*PFNICONS)(void);

/* Called by VELMORA_RESOURCES when the program starts (or a plug-in is
 * loaded) and again when it ends; module handle 0 finds the program's sets. */
VELMORA_EXPORT BOOL WinRegisterResources(const RESOURCESET* pSet);
VELMORA_EXPORT BOOL WinUnregisterResources(const RESOURCESET* pSet);
/* The same with the set's English table (VELMORA_RESOURCES_TRANSLATED). */
VELMORA_EXPORT BOOL WinRegisterTranslatedResources(const RESOURCESET* pSet,
                                                   const TRANSLATIONSET* pEnglish);

/* For tests of a module's tables (module 0 = the program's own sets):
 * WinQueryResourceTexts lists every non-empty text of its resources (strings,
 * dialog titles, control texts, menu item texts, in that order, repeats
 * included), writes up to cMax of them and answers how many there are;
 * WinTranslateText answers a text's English row whatever the language, or
 * NULL when the module's English table has none. */
VELMORA_EXPORT ULONG WinQueryResourceTexts(HMODULE hmod, PCSZ* apszTexts, ULONG cMax);
VELMORA_EXPORT PCSZ WinTranslateText(HMODULE hmod, PCSZ pszOriginal);

/* A plug-in's resources are found through this export, resolved by name
 * (DosQueryProcAddr) on the module handle. */
#define VELMORA_RESOURCES_EXPORT "VelmoraResources"
typedef const RESOURCESET* (*PFNRESOURCES)(void);
#define VELMORA_TRANSLATION_EXPORT "VelmoraResourceTranslation"
typedef const TRANSLATIONSET* (*PFNTRANSLATION)(void);

#define VELMORA_ROWS(array) (array), (ULONG)(sizeof(array) / sizeof((array)[0]))

#ifdef __cplusplus
#define VELMORA_RESOURCES(set)                                                                    \
    extern "C" __attribute__((visibility("default"))) const RESOURCESET* VelmoraResources(void) { \
        return &(set);                                                                            \
    }                                                                                             \
    namespace {                                                                                   \
    const struct VelmoraResourceRegistration {                                                    \
        VelmoraResourceRegistration() { WinRegisterResources(&(set)); }                           \
        ~VelmoraResourceRegistration() { WinUnregisterResources(&(set)); }                        \
    } velmoraResourceRegistration;                                                                \
    }

#define VELMORA_RESOURCES_TRANSLATED(set, english)                                                \
    extern "C" __attribute__((visibility("default"))) const RESOURCESET* VelmoraResources(void) { \
        return &(set);                                                                            \
    }                                                                                             \
    extern "C" __attribute__((visibility("default"))) const TRANSLATIONSET*                       \
    VelmoraResourceTranslation(void) {                                                            \
        return &(english);                                                                        \
    }                                                                                             \
    namespace {                                                                                   \
    const struct VelmoraResourceRegistration {                                                    \
        VelmoraResourceRegistration() { WinRegisterTranslatedResources(&(set), &(english)); }     \
        ~VelmoraResourceRegistration() { WinUnregisterResources(&(set)); }                        \
    } velmoraResourceRegistration;                                                                \
    }

#define VELMORA_ICONS(set)                                                                \
    extern "C" __attribute__((visibility("default"))) const ICONSET* VelmoraIcons(void) { \
        return &(set);                                                                    \
    }                                                                                     \
    namespace {                                                                           \
    const struct VelmoraIconRegistration {                                                \
        VelmoraIconRegistration() { WinRegisterIcons(&(set)); }                           \
        ~VelmoraIconRegistration() { WinUnregisterIcons(&(set)); }                        \
    } velmoraIconRegistration;                                                            \
    }
#endif
