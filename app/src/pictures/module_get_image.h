// Calling the access module's GetImage, which comes in two forms: from
// interface AM_HOST_INTERFACE_VERSION on it takes InitCamera's context
// first, before that it has no context. The picture and thumbnail workers
// both fetch through here.
#pragma once

#include <velmora/access_module.h>
#include <velmora/kernel.h>

namespace velmora::app {

// What one GetImage call asks for, besides the buffer.
struct ImageRequest {
    ULONG interface;  // the module page's Q_INTERFACE answer
    void* context;    // InitCamera's context (the newer form only)
    ULONG picture;
    ULONG kind;     // AM_KIND_PICTURE or AM_KIND_THUMBNAIL
    HWND progress;  // where the module posts UM_PROGRESS; 0 for none
};

// The module's GetImage export; null when it has none.
PFN FindGetImage(HMODULE module);

// Calls `entry` in the form the module's interface version asks for and
// answers its result.
ULONG CallGetImage(PFN entry, const ImageRequest& request, BYTE* bits, ULONG size);

}  // namespace velmora::app
