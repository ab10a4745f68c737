// The tables of velmora's one resource set, each defined in its own file
// and gathered by app_resources.cpp.
#pragma once

#include <velmora/win.h>

#include <span>

namespace velmora::app {

extern const std::span<const STRINGROW> kAppStrings;
extern const std::span<const DLGTABLE> kAppDialogs;
extern const std::span<const MENUTABLE> kAppMenus;
extern const std::span<const ACCELTABLEROW> kAppAccelTables;

// The English text of every original (Japanese) text of the set.
extern const TRANSLATIONSET kAppEnglish;

// The set as registered for the program.
const RESOURCESET& AppResources();

}  // namespace velmora::app
