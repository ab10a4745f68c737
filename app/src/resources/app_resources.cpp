// velmora's one resource set and its English table, registered when the
// program starts.
#include "app_icon.h"
#include "app_tables.h"

namespace velmora::app {
namespace {

ULONG CountOf(auto rows) {
    return static_cast<ULONG>(rows.size());
}

// Initialised before the registration below (same file, declared first).
const RESOURCESET kAppResources = {
    kAppDialogs.data(),     CountOf(kAppDialogs),     kAppMenus.data(),   CountOf(kAppMenus),
    kAppAccelTables.data(), CountOf(kAppAccelTables), kAppStrings.data(), CountOf(kAppStrings),
};

}  // namespace

const RESOURCESET& AppResources() {
    return kAppResources;
}

}  // namespace velmora::app

VELMORA_RESOURCES_TRANSLATED(velmora::app::kAppResources, velmora::app::kAppEnglish)
VELMORA_ICONS(velmora::app::AppIcons())
