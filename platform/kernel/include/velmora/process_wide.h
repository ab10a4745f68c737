// One instance of a service's state for the whole process. The host
// services are static libraries, so the program and every plug-in or shared
// library holds its own copy of their code; handles (modules, profiles,
// threads, memory blocks) must still mean the same in all of them. The slot
// is a unique symbol: the dynamic linker binds every copy to the first one
// loaded, and the kernel library exports it from executables as well.
// T must have default visibility (VELMORA_PROCESS_WIDE) and is never
// destroyed, so that unloading a plug-in cannot take it away.
#pragma once

#define VELMORA_PROCESS_WIDE __attribute__((visibility("default")))

namespace velmora {

template <typename T>
struct VELMORA_PROCESS_WIDE ProcessWideSlot {
    // Created on first use, so that static initialisers may use it too.
    VELMORA_PROCESS_WIDE static T& Get() {
        static T* instance = new T();
        return *instance;
    }
};

template <typename T>
T& ProcessWide() {
    return ProcessWideSlot<T>::Get();
}

}  // namespace velmora
