// Nothing thrown inside the SDK crosses its C interface: every export runs
// its body through GuardedExport, where a failed allocation becomes the
// memory error and anything else the internal error.
#pragma once

#include <new>

#include "tarq.h"

namespace velmora::sdk {

template <class Body>
SHORT GuardedExport(Body&& body) noexcept {
    try {
        return body();
    } catch (const std::bad_alloc&) {
        return KX_ERR_NO_MEMORY;
    } catch (...) {
        return KX_ERR_INTERNAL;
    }
}

}  // namespace velmora::sdk
