#include "pictures/module_get_image.h"

namespace velmora::app {

PFN FindGetImage(HMODULE module) {
    PFN entry = nullptr;
    if (DosQueryProcAddr(module, 0, AM_EXPORT_GET_IMAGE, &entry) != NO_ERROR) return nullptr;
    return entry;
}

ULONG CallGetImage(PFN entry, const ImageRequest& request, BYTE* bits, ULONG size) {
    if (request.interface >= AM_HOST_INTERFACE_VERSION) {
        return reinterpret_cast<AmGetImageFn>(entry)(request.context, request.picture, request.kind,
                                                     bits, size, request.progress);
    }
    return reinterpret_cast<AmGetImageLegacyFn>(entry)(request.picture, request.kind, bits, size,
                                                       request.progress);
}

}  // namespace velmora::app
