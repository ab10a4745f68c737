// velmora's menus and accelerator tables (the picture and thumbnail
// windows add theirs here).
#include "app_tables.h"
#include "resource_ids.h"

namespace velmora::app {

const std::span<const MENUTABLE> kAppMenus{};
const std::span<const ACCELTABLEROW> kAppAccelTables{};

}  // namespace velmora::app
