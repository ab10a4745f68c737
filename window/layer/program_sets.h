// The tables (resources, icons) a program registers for module handle 0:
// each kept with the load address of the object holding it, so that module 0
// finds the program's own and not those a plug-in registered.
#pragma once

#include <dlfcn.h>

#include <algorithm>
#include <mutex>
#include <vector>

#include "resources.h"

namespace velmora::win {

template <typename Entry>
class ProgramSets {
  public:
    // False for a set in no loaded object.
    bool Register(const void* set, const Entry& entry) {
        Dl_info info{};
        if (set == nullptr || dladdr(set, &info) == 0) return false;
        std::lock_guard lock(mutex_);
        registrations_.push_back({set, entry, info.dli_fbase});
        return true;
    }
    bool Unregister(const void* set) {
        std::lock_guard lock(mutex_);
        return std::erase_if(registrations_,
                             [&](const Registration& entry) { return entry.set == set; }) > 0;
    }
    // Visits the program's own sets in registration order until `visit`
    // answers true.
    template <typename Visit>
    void ForEach(Visit visit) {
        std::lock_guard lock(mutex_);
        const void* programBase = ProgramBase();
        for (const Registration& registration : registrations_) {
            if (registration.objectBase == programBase && visit(registration.entry)) return;
        }
    }

  private:
    struct Registration {
        const void* set;
        Entry entry;
        const void* objectBase;
    };
    std::mutex mutex_;
    std::vector<Registration> registrations_;
};

}  // namespace velmora::win
