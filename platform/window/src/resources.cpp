/*
 * Keeps a table of resource sets registered by address and finds dialogs, menus, accelerators and
 * strings in them by id. Handle 0 searches the sets that lie in the program itself; another handle
 * asks that module for its set through an exported function. The typed finders share one search
 * and hand out pointers into the module's own tables, so a result is good only while that module
 * stays loaded. The mutex guards the list of registrations, not the sets.
 */
#include "resources.h"

#include <dlfcn.h>
#include <sys/auxv.h>
#include <velmora/kernel.h>

#include <mutex>
#include <vector>

#include "text.h"

namespace velmora::win {
namespace {

struct Registration {
    const RESOURCESET* set;
    const void* objectBase;  // load address of the program or shared object
};

struct ResourceTable {
    std::mutex mutex;
    std::vector<Registration> registrations;
};

// Built on first use, so sets can be registered from static constructors in other source files
// whatever order those run in.
ResourceTable& Resources() {
    static ResourceTable table;
    return table;
}

// The system reports where the program's headers were loaded, and dladdr turns that address into
// the same kind of base address a registration stores.
const void* ProgramBase() {
    Dl_info info{};
    auto headers = reinterpret_cast<const void*>(getauxval(AT_PHDR));
    return dladdr(headers, &info) != 0 ? info.dli_fbase : nullptr;
}

// Visits the resource sets of a module until `visit` answers true: the
// program's own for handle 0, else the one the module exports.
template <typename Visit>
void ForEachSetOf(HMODULE hmod, Visit visit) {
    if (hmod != 0) {
        PFN export_ = nullptr;
        if (DosQueryProcAddr(hmod, 0, VELMORA_RESOURCES_EXPORT, &export_) != 0) return;
        const RESOURCESET* set = reinterpret_cast<PFNRESOURCES>(export_)();
        if (set != nullptr) visit(*set);
        return;
    }
    auto& table = Resources();
    // The lock is held during the visits, so `visit` must not register or unregister sets.
    std::lock_guard lock(table.mutex);
    const void* programBase = ProgramBase();
    for (const auto& entry : table.registrations) {
        if (entry.objectBase == programBase && visit(*entry.set)) return;
    }
}

// The first match wins: among the program's sets a duplicate id resolves to the set registered
// earliest. A set with a null table is passed over.
template <typename Row, typename Rows>
const Row* FindRow(HMODULE hmod, ULONG id, Rows rowsOf) {
    const Row* found = nullptr;
    ForEachSetOf(hmod, [&](const RESOURCESET& set) {
        auto [rows, count] = rowsOf(set);
        for (ULONG i = 0; i < count && rows != nullptr; ++i) {
            if (rows[i].id == id) {
                found = &rows[i];
                return true;
            }
        }
        return false;
    });
    return found;
}

}  // namespace

const DLGTABLE* FindDialogResource(HMODULE hmod, ULONG id) {
    return FindRow<DLGTABLE>(hmod, id, [](const RESOURCESET& set) {
        return std::pair{set.dialogs, set.cDialogs};
    });
}

const MENUTABLE* FindMenuResource(HMODULE hmod, ULONG id) {
    return FindRow<MENUTABLE>(hmod, id, [](const RESOURCESET& set) {
        return std::pair{set.menus, set.cMenus};
    });
}

const ACCELTABLEROW* FindAccelResource(HMODULE hmod, ULONG id) {
    return FindRow<ACCELTABLEROW>(hmod, id, [](const RESOURCESET& set) {
        return std::pair{set.accelTables, set.cAccelTables};
    });
}

const STRINGROW* FindStringResource(HMODULE hmod, ULONG id) {
    return FindRow<STRINGROW>(hmod, id, [](const RESOURCESET& set) {
        return std::pair{set.strings, set.cStrings};
    });
}

}  // namespace velmora::win

using namespace velmora::win;

VELMORA_EXPORT BOOL WinRegisterResources(const RESOURCESET* pSet) {
    Dl_info info{};
    // The set's address decides which module it belongs to, so it has to be static data of a
    // loaded module; dladdr finds no owner for one on the heap.
    if (pSet == nullptr || dladdr(pSet, &info) == 0) return FALSE;
    auto& table = Resources();
    std::lock_guard lock(table.mutex);
    table.registrations.push_back({pSet, info.dli_fbase});
    return TRUE;
}

VELMORA_EXPORT BOOL WinUnregisterResources(const RESOURCESET* pSet) {
    auto& table = Resources();
    std::lock_guard lock(table.mutex);
    // Removes every entry for this address, so one call undoes repeated registrations.
    return std::erase_if(table.registrations,
                         [&](const Registration& entry) { return entry.set == pSet; }) > 0
               ? TRUE
               : FALSE;
}

VELMORA_EXPORT LONG WinLoadString(HAB /*hab*/, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer) {
    const STRINGROW* row = FindStringResource(hmod, id);
    if (row == nullptr) {
        if (pchBuffer != nullptr && cchMax > 0) pchBuffer[0] = '\0';
        return 0;
    }
    return CopyText(row->pszText, cchMax, pchBuffer);
}
