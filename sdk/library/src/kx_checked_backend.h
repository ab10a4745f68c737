// The common start of a camera export: the camera checks of its form, then
// the back end for its Zolk selectors; the export's own part runs only once
// both pass.
#pragma once

#include "kx_checks.h"
#include "kx_dispatch.h"
#include "kx_export_guard.h"

namespace velmora::sdk {

// Guarded like any export body, so it may also end a body whose own first
// checks come before the camera's.
template <class Body>
SHORT WithBackend(KxCamera* camera, ZolkSelectors zolk, CheckForm form, Body&& body) noexcept {
    return GuardedExport([&]() -> SHORT {
        SHORT result = CameraChecks(camera, form);
        if (result != KX_OK) return result;
        KxBackend* backend = BackendFor(*camera, zolk, &result);
        return backend != nullptr ? body(*backend) : result;
    });
}

template <class Body>
SHORT WithBackend(KxCamera* camera, ZolkSelectors zolk, Body&& body) noexcept {
    return WithBackend(camera, zolk, CheckForm::kWrite, body);
}

}  // namespace velmora::sdk
