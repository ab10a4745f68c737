// What every access module keeps of velmora's InitCamera call, and the new
// context that holds it.
#ifndef VELMORA_MODULE_HOST_H
#define VELMORA_MODULE_HOST_H

#include <velmora/access_module.h>

#include <initializer_list>
#include <new>

namespace velmora {

// velmora's handles, the base of each module's context.
struct ModuleHost {
    HAB hab = 0;
    HINI settings = 0;
    HMODULE module = 0;
    HWND notebook = 0;
    HWND mainClient = 0;
};

// A new context with the host's handles, stored in *context at once (null
// when there is no memory) so that a failing InitCamera can free it.
template <typename Context>
Context* NewModuleContext(const ModuleHost& host, PPVOID context) {
    auto* c = new (std::nothrow) Context;
    *context = c;
    if (c != nullptr) static_cast<ModuleHost&>(*c) = host;
    return c;
}

// QueryVersion's answer, the same for every module: 1.1 for all three words.
inline ULONG AnswerVersion(PULONG moduleVersion, PULONG interfaceVersion,
                           PULONG requiredHostVersion) {
    for (PULONG word : {moduleVersion, interfaceVersion, requiredHostVersion})
        if (word != nullptr) *word = AM_VERSION(1, 1);
    return 0;
}

}  // namespace velmora

#endif
