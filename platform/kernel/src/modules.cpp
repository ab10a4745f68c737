// Modules by bare name from the program's own library folders, counted so
// that every load has its free.
#include <dlfcn.h>
#include <sys/stat.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <cstring>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "velmora/kernel.h"
#include "velmora/process_wide.h"

namespace velmora::kernel {

// Process-wide (velmora/process_wide.h), so not in an unnamed namespace.
struct VELMORA_PROCESS_WIDE LoadedModule {
    // What dlopen returned; dlsym and dlclose take this, not the HMODULE that callers hold.
    void* handle = nullptr;
    // The resolved path is a module's identity, so two names that lead to one file share an entry
    // and a handle.
    std::string path;
    // Loads not yet freed. An entry stays in the table only while this is at least 1.
    ULONG count = 0;
};

// One mutex guards the map and the counter together. Numbers start at 1, because DosLoadModule
// leaves 0 in *phmod when it fails.
struct VELMORA_PROCESS_WIDE ModuleTable {
    std::mutex mutex;
    std::map<HMODULE, LoadedModule> modules;
    HMODULE next = 1;
};

namespace {

constexpr size_t kLongestName = 240;  // "lib" + name + ".so" fits a file name

ModuleTable& Modules() {
    return ProcessWide<ModuleTable>();
}

// Neither '/' nor '.' passes, so a name such as "../x" cannot lead out of the searched folders. A
// name of 240 characters is accepted, one of 241 refused.
bool IsBareName(const char* name) {
    size_t length = std::strlen(name);
    if (length == 0 || length > kLongestName) return false;
    for (size_t i = 0; i < length; ++i) {
        char c = name[i];
        bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                  c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

std::string ExecutableDirectory() {
    char path[PATH_MAX];
    // readlink writes no zero byte; the length it returns marks the end of the path.
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string exe(path, static_cast<size_t>(n));
    auto slash = exe.find_last_of('/');
    return slash == std::string::npos ? "." : exe.substr(0, slash);
}

// Lists paths in order of preference without looking at the disk. With VELMORA_MODULE_PATH "a::b"
// and the name "x" it gives a/x.so, a/libx.so, b/x.so, b/libx.so and then the three paths beside
// the executable.
std::vector<std::string> Candidates(const std::string& name) {
    std::vector<std::string> paths;
    if (const char* extra = std::getenv("VELMORA_MODULE_PATH")) {
        const std::string plugin = "/" + name + ".so", library = "/lib" + name + ".so";
        std::string list = extra;
        size_t pos = 0;
        while (pos <= list.size()) {
            size_t colon = list.find(':', pos);
            // The last folder has no colon after it; taking the list's end instead puts pos past
            // the size and ends the loop.
            if (colon == std::string::npos) colon = list.size();
            std::string dir = list.substr(pos, colon - pos);
            if (!dir.empty()) {
                paths.push_back(dir + plugin);
                paths.push_back(dir + library);
            }
            pos = colon + 1;
        }
    }
    // An install keeps the SDK beside the plug-ins; the build keeps it one
    // folder up. The private folder comes first, so that a library of the
    // same name in the public folder is never taken for ours.
    std::string exeDir = ExecutableDirectory();
    paths.push_back(exeDir + "/../lib/velmora/" + name + ".so");
    paths.push_back(exeDir + "/../lib/velmora/lib" + name + ".so");
    paths.push_back(exeDir + "/../lib/lib" + name + ".so");
    return paths;
}

// The canonical path of the first candidate that is a regular file.
std::string FindModuleFile(const std::string& name) {
    for (const auto& candidate : Candidates(name)) {
        struct stat st {};
        // stat follows symbolic links, so a link to a library counts, while a folder of that name
        // is passed over.
        if (::stat(candidate.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) continue;
        char resolved[PATH_MAX];
        if (::realpath(candidate.c_str(), resolved) != nullptr) return resolved;
    }
    return {};
}

// Cuts the name to fit and still ends it with a zero byte: "probe" in 4 bytes becomes "pro".
void CopyFailName(PSZ buffer, ULONG size, const char* name) {
    if (buffer == nullptr || size == 0) return;
    size_t n = name == nullptr ? 0 : std::strlen(name);
    if (n >= size) n = size - 1;
    if (n > 0) std::memcpy(buffer, name, n);
    buffer[n] = '\0';
}

}  // namespace
}  // namespace velmora::kernel

using namespace velmora::kernel;

APIRET DosLoadModule(PSZ pszFailName, ULONG cbFailName, PCSZ pszModName, PHMODULE phmod) {
    if (phmod == nullptr || pszModName == nullptr) return ERROR_INVALID_PARAMETER;
    *phmod = 0;
    // The name is stored before the checks, so the failures below leave it for the caller; success
    // replaces it with an empty string.
    CopyFailName(pszFailName, cbFailName, pszModName);
    if (!IsBareName(pszModName)) return ERROR_INVALID_NAME;
    std::string path = FindModuleFile(pszModName);
    if (path.empty()) return ERROR_MOD_NOT_FOUND;

    auto& table = Modules();
    // Held over both the search and dlopen, so two threads loading the same file cannot each add
    // an entry.
    std::lock_guard lock(table.mutex);
    for (auto& [handle, module] : table.modules) {
        if (module.path == path) {
            ++module.count;
            *phmod = handle;
            CopyFailName(pszFailName, cbFailName, "");
            return NO_ERROR;
        }
    }
    // RTLD_NOW makes a missing function fail here, not at its first call. RTLD_LOCAL keeps one
    // module's symbols from satisfying another's.
    void* dl = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (dl == nullptr) return ERROR_BAD_EXE_FORMAT;
    HMODULE handle = table.next++;
    table.modules[handle] = LoadedModule{dl, path, 1};
    *phmod = handle;
    CopyFailName(pszFailName, cbFailName, "");
    return NO_ERROR;
}

// Looks up by name only, so an ordinal other than 0 is refused.
APIRET DosQueryProcAddr(HMODULE hmod, ULONG ordinal, PCSZ pszName, PFN* ppfn) {
    if (ppfn == nullptr || pszName == nullptr || ordinal != 0) return ERROR_INVALID_PARAMETER;
    *ppfn = nullptr;
    auto& table = Modules();
    std::lock_guard lock(table.mutex);
    auto it = table.modules.find(hmod);
    if (it == table.modules.end()) return ERROR_INVALID_HANDLE;
    // The lock is still held, so no other thread can free the module during the lookup.
    void* symbol = ::dlsym(it->second.handle, pszName);
    if (symbol == nullptr) return ERROR_PROC_NOT_FOUND;
    *ppfn = reinterpret_cast<PFN>(symbol);
    return NO_ERROR;
}

// Undoes one DosLoadModule. After two loads of one file the first free lowers the count to 1, and
// the second unloads it and makes the handle invalid.
APIRET DosFreeModule(HMODULE hmod) {
    auto& table = Modules();
    std::lock_guard lock(table.mutex);
    auto it = table.modules.find(hmod);
    if (it == table.modules.end()) return ERROR_INVALID_HANDLE;
    if (--it->second.count == 0) {
        ::dlclose(it->second.handle);
        table.modules.erase(it);
    }
    return NO_ERROR;
}
