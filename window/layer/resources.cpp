/*
 * Finds strings, dialogs, menus and accelerator tables by module and id, and chooses between
 * original and English text. A lookup walks the resource sets of a module: the program's
 * registered ones for handle 0, otherwise the single set the module exports. Translation is keyed
 * by the original text, so a found row travels with the English table of its own set. Tables are
 * referenced and not copied, so they must stay loaded while registered or while a returned pointer
 * is in use.
 */
#include "resources.h"

#include <dlfcn.h>
#include <sys/auxv.h>
#include <velmora/kernel.h>

#include <atomic>
#include <cstring>
#include <vector>

#include "program_sets.h"
#include "text.h"

namespace velmora::win {
namespace {

struct ModuleSet {
    const RESOURCESET* set;
    const TRANSLATIONSET* english;  // null when the set has no English table
};

ProgramSets<ModuleSet>& Resources() {
    static ProgramSets<ModuleSet> sets;
    return sets;
}

// Visits the resource sets of a module until `visit` answers true: the
// program's own for handle 0, else the one the module exports.
template <typename Visit>
void ForEachSetOf(HMODULE hmod, Visit visit) {
    if (hmod != 0) {
        PFN export_ = nullptr;
        // A module without the resource export simply has no sets; the caller's search then ends
        // empty.
        if (DosQueryProcAddr(hmod, 0, VELMORA_RESOURCES_EXPORT, &export_) != 0) return;
        const RESOURCESET* set = reinterpret_cast<PFNRESOURCES>(export_)();
        const TRANSLATIONSET* english = nullptr;
        // This export is optional: without it the English table stays null and texts appear in the
        // original.
        if (DosQueryProcAddr(hmod, 0, VELMORA_TRANSLATION_EXPORT, &export_) == 0) {
            english = reinterpret_cast<PFNTRANSLATION>(export_)();
        }
        if (set != nullptr) visit(ModuleSet{set, english});
        return;
    }
    // The registry's lock is held during the visits, so a visitor must not register or unregister
    // sets.
    Resources().ForEach(visit);
}

// rowsOf picks one table and its row count from a set. The first match wins, so when two
// registered sets share an id, the one registered earlier hides the other. The language is written
// only on a match, and a null table counts as empty whatever its count says.
template <typename Row, typename Rows>
const Row* FindRow(HMODULE hmod, ULONG id, Rows rowsOf, ResourceLanguage* language = nullptr) {
    const Row* found = nullptr;
    ForEachSetOf(hmod, [&](const ModuleSet& entry) {
        auto [rows, count] = rowsOf(*entry.set);
        for (ULONG i = 0; i < count && rows != nullptr; ++i) {
            if (rows[i].id == id) {
                found = &rows[i];
                if (language != nullptr) *language = ResourceLanguage(entry.english);
                return true;
            }
        }
        return false;
    });
    return found;
}

// Compares the full text exactly, so a difference in case or spacing finds nothing. Null means no
// translation, whether the table, the row or the row's English text is absent.
PCSZ EnglishRow(const TRANSLATIONSET* english, PCSZ original) {
    if (english == nullptr || english->rows == nullptr || original == nullptr) return nullptr;
    for (ULONG i = 0; i < english->cRows; ++i) {
        const TRANSLATIONROW& row = english->rows[i];
        if (row.pszOriginal != nullptr && std::strcmp(row.pszOriginal, original) == 0) {
            return row.pszEnglish;
        }
    }
    return nullptr;
}

// -1 while no test has chosen a language.
std::atomic<int> chosenLanguage{-1};

}  // namespace

const void* ProgramBase() {
    Dl_info info{};
    // AT_PHDR is the address of the main executable's own program headers, so dladdr on it yields
    // the executable's load address, even when this code sits in a shared library. ProgramSets
    // compares that address with the one stored at registration.
    auto headers = reinterpret_cast<const void*>(getauxval(AT_PHDR));
    return dladdr(headers, &info) != 0 ? info.dli_fbase : nullptr;
}

PCSZ ResourceLanguage::Shown(PCSZ original) const {
    if (ShownLanguage() != VELMORA_LANGUAGE_ENGLISH) return original;
    PCSZ english = EnglishRow(english_, original);
    // A missing translation falls back to the original, so a partly translated set shows mixed
    // languages rather than gaps.
    return english != nullptr ? english : original;
}

VELMORA_LANGUAGE ShownLanguage() {
    // Loaded once, so the test and the cast use the same value even if another thread changes the
    // choice in between.
    int chosen = chosenLanguage.load();
    return chosen < 0 ? VelmoraUiLanguage() : static_cast<VELMORA_LANGUAGE>(chosen);
}

void SetShownLanguage(VELMORA_LANGUAGE language) {
    chosenLanguage.store(language);
}

void ShowLocaleLanguage() {
    chosenLanguage.store(-1);
}

const DLGTABLE* FindDialogResource(HMODULE hmod, ULONG id, ResourceLanguage* language) {
    return FindRow<DLGTABLE>(
        hmod, id,
        [](const RESOURCESET& set) {
            return std::pair{set.dialogs, set.cDialogs};
        },
        language);
}

const MENUTABLE* FindMenuResource(HMODULE hmod, ULONG id, ResourceLanguage* language) {
    return FindRow<MENUTABLE>(
        hmod, id,
        [](const RESOURCESET& set) {
            return std::pair{set.menus, set.cMenus};
        },
        language);
}

// Passes no language, since the caller gets key rows and not text to show.
const ACCELTABLEROW* FindAccelResource(HMODULE hmod, ULONG id) {
    return FindRow<ACCELTABLEROW>(hmod, id, [](const RESOURCESET& set) {
        return std::pair{set.accelTables, set.cAccelTables};
    });
}

}  // namespace velmora::win

using namespace velmora::win;

// The address of pSet decides which loaded object owns the registration and is also the key for
// unregistering. FALSE when it is null or lies in no loaded object.
VELMORA_EXPORT BOOL WinRegisterTranslatedResources(const RESOURCESET* pSet,
                                                   const TRANSLATIONSET* pEnglish) {
    return Resources().Register(pSet, ModuleSet{pSet, pEnglish}) ? TRUE : FALSE;
}

VELMORA_EXPORT BOOL WinRegisterResources(const RESOURCESET* pSet) {
    return WinRegisterTranslatedResources(pSet, nullptr);
}

// Removes every registration of this set, so one call undoes repeated ones; FALSE when there was
// none.
VELMORA_EXPORT BOOL WinUnregisterResources(const RESOURCESET* pSet) {
    return Resources().Unregister(pSet) ? TRUE : FALSE;
}

VELMORA_EXPORT LONG WinLoadString(HAB /*hab*/, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer) {
    ResourceLanguage language;
    const STRINGROW* row = FindRow<STRINGROW>(
        hmod, id,
        [](const RESOURCESET& set) {
            return std::pair{set.strings, set.cStrings};
        },
        &language);
    if (row == nullptr) {
        // An unknown id still leaves a terminated, empty string when the buffer has room, so a
        // caller that ignores the result reads no stale text.
        if (pchBuffer != nullptr && cchMax > 0) pchBuffer[0] = '\0';
        return 0;
    }
    return CopyText(language.Shown(row->pszText), cchMax, pchBuffer);
}

VELMORA_EXPORT LONG WinLoadMessage(HAB hab, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer) {
    return WinLoadString(hab, hmod, id, cchMax, pchBuffer);
}

// Lists original texts, repeats included, and skips null and empty ones. The count goes on past
// cMax: with 5 texts and room for 3, three are stored and 5 is returned. A first call with a null
// array therefore gives the size needed.
VELMORA_EXPORT ULONG WinQueryResourceTexts(HMODULE hmod, PCSZ* apszTexts, ULONG cMax) {
    ULONG count = 0;
    auto list = [&](PCSZ text) {
        if (text == nullptr || text[0] == '\0') return;
        if (apszTexts != nullptr && count < cMax) apszTexts[count] = text;
        ++count;
    };
    ForEachSetOf(hmod, [&](const ModuleSet& entry) {
        const RESOURCESET& set = *entry.set;
        for (ULONG i = 0; set.strings != nullptr && i < set.cStrings; ++i) {
            list(set.strings[i].pszText);
        }
        for (ULONG i = 0; set.dialogs != nullptr && i < set.cDialogs; ++i) {
            const DLGTABLE& dialog = set.dialogs[i];
            list(dialog.pszTitle);
            for (ULONG j = 0; dialog.items != nullptr && j < dialog.cItems; ++j) {
                list(dialog.items[j].pszText);
            }
        }
        for (ULONG i = 0; set.menus != nullptr && i < set.cMenus; ++i) {
            const MENUTABLE& menu = set.menus[i];
            for (ULONG j = 0; menu.rows != nullptr && j < menu.cRows; ++j) {
                list(menu.rows[j].pszText);
            }
        }
        // Never stops early, so all sets of the module are counted.
        return false;
    });
    return count;
}

// Ignores the language being shown and answers null when there is no translation, where
// ResourceLanguage::Shown would give the original. For handle 0 it tries the program's sets in
// turn until one has the text.
VELMORA_EXPORT PCSZ WinTranslateText(HMODULE hmod, PCSZ pszOriginal) {
    PCSZ english = nullptr;
    ForEachSetOf(hmod, [&](const ModuleSet& entry) {
        english = EnglishRow(entry.english, pszOriginal);
        return english != nullptr;
    });
    return english;
}
