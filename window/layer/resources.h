// Finding a module's resources by module handle and id.
#pragma once

#include <velmora/ui_language.h>
#include <velmora/win.h>

namespace velmora::win {

// The English table of the set a resource came from: Shown() gives one of
// its texts in the user-interface language.
class ResourceLanguage {
  public:
    explicit ResourceLanguage(const TRANSLATIONSET* english = nullptr) : english_(english) {}
    PCSZ Shown(PCSZ original) const;

  private:
    const TRANSLATIONSET* english_;
};

// Null when the module carries no such resource; `language`, when given,
// receives the language of the set the resource came from.
const DLGTABLE* FindDialogResource(HMODULE hmod, ULONG id, ResourceLanguage* language = nullptr);
const MENUTABLE* FindMenuResource(HMODULE hmod, ULONG id, ResourceLanguage* language = nullptr);
const ACCELTABLEROW* FindAccelResource(HMODULE hmod, ULONG id);

// The load address of the program itself: the registrations of module 0
// are those made from it.
const void* ProgramBase();

// The language resources are shown in: the process's, unless a test chose.
VELMORA_LANGUAGE ShownLanguage();
void SetShownLanguage(VELMORA_LANGUAGE language);
void ShowLocaleLanguage();

}  // namespace velmora::win
