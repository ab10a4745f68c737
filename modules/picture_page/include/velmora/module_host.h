// What every access module keeps of velmora's InitCamera call, and the new
// context that holds it.
#pragma once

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

// InitCamera's opening, the same for every module: the new context, or null
// (InitCamera answers AM_ERR_MEMORY) when an out-argument is missing or
// memory ran out.
template <typename Context>
Context* BeginInitCamera(const ModuleHost& host, PULONG mainPage, PPVOID context) {
    if (context == nullptr || mainPage == nullptr) return nullptr;
    return NewModuleContext<Context>(host, context);
}

// A failed InitCamera's end, once the module closed what it opened: the
// context freed and the out-argument back to null.
template <typename Context>
ULONG EndFailedInitCamera(Context* c, PPVOID context, USHORT code) {
    delete c;
    *context = nullptr;
    return code;
}

// QueryVersion's answer, the same for every module: 1.1 for all three words.
inline ULONG AnswerVersion(PULONG moduleVersion, PULONG interfaceVersion,
                           PULONG requiredHostVersion) {
    for (PULONG word : {moduleVersion, interfaceVersion, requiredHostVersion})
        if (word != nullptr) *word = AM_VERSION(1, 1);
    return 0;
}

}  // namespace velmora
