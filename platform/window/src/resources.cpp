#include "resources.h"

#include <dlfcn.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/auxv.h>

#include <mutex>
#include <string>
#include <vector>

#include "text.h"

namespace velmora::win {
namespace {

struct Registration {
    const RESOURCESET* set;
    const void* objectBase;  // load address of the program or shared object
    std::string objectPath;  // its real path, to match module names
};

struct ResourceTable {
    std::mutex mutex;
    std::vector<Registration> registrations;
    PFNQUERYMODULENAME queryModuleName = nullptr;
};

ResourceTable& Resources() {
    static ResourceTable table;
    return table;
}

std::string RealPath(const char* path) {
    char resolved[PATH_MAX];
    return path != nullptr && realpath(path, resolved) != nullptr ? resolved : "";
}

const void* ProgramBase() {
    Dl_info info{};
    auto headers = reinterpret_cast<const void*>(getauxval(AT_PHDR));
    return dladdr(headers, &info) != 0 ? info.dli_fbase : nullptr;
}

// The object that module handle `hmod` names: base address for 0, else the
// file that the kernel's module-name query gives.
template <typename Visit>
void ForEachSetOf(HMODULE hmod, Visit visit) {
    auto& table = Resources();
    std::lock_guard lock(table.mutex);
    std::string path;
    if (hmod != 0) {
        char name[PATH_MAX] = {};
        if (table.queryModuleName == nullptr ||
            table.queryModuleName(hmod, sizeof name, reinterpret_cast<PCHAR>(name)) != 0) {
            return;
        }
        name[sizeof name - 1] = '\0';
        path = RealPath(name);
        if (path.empty()) return;
    }
    const void* programBase = hmod == 0 ? ProgramBase() : nullptr;
    for (const auto& entry : table.registrations) {
        bool ofModule = hmod == 0 ? entry.objectBase == programBase : entry.objectPath == path;
        if (ofModule && visit(*entry.set)) return;
    }
}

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
    if (pSet == nullptr || dladdr(pSet, &info) == 0) return FALSE;
    auto& table = Resources();
    std::lock_guard lock(table.mutex);
    table.registrations.push_back({pSet, info.dli_fbase, RealPath(info.dli_fname)});
    return TRUE;
}

VELMORA_EXPORT BOOL WinUnregisterResources(const RESOURCESET* pSet) {
    auto& table = Resources();
    std::lock_guard lock(table.mutex);
    return std::erase_if(table.registrations,
                         [&](const Registration& entry) { return entry.set == pSet; }) > 0
               ? TRUE
               : FALSE;
}

VELMORA_EXPORT VOID WinSetModuleNameQuery(PFNQUERYMODULENAME pfn) {
    auto& table = Resources();
    std::lock_guard lock(table.mutex);
    table.queryModuleName = pfn;
}

VELMORA_EXPORT LONG WinLoadString(HAB /*hab*/, HMODULE hmod, ULONG id, LONG cchMax, PSZ pchBuffer) {
    const STRINGROW* row = FindStringResource(hmod, id);
    if (row == nullptr) {
        if (pchBuffer != nullptr && cchMax > 0) pchBuffer[0] = '\0';
        return 0;
    }
    return CopyText(row->pszText, cchMax, reinterpret_cast<PCHAR>(pchBuffer));
}
