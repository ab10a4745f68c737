// Finding a module's resources by module handle and id.
#pragma once

#include <velmora/win.h>

namespace velmora::win {

// Null when the module carries no such resource.
const DLGTABLE* FindDialogResource(HMODULE hmod, ULONG id);
const MENUTABLE* FindMenuResource(HMODULE hmod, ULONG id);
const ACCELTABLEROW* FindAccelResource(HMODULE hmod, ULONG id);
const STRINGROW* FindStringResource(HMODULE hmod, ULONG id);

}  // namespace velmora::win
