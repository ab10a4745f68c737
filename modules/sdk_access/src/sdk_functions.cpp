/*
 * Loads the camera library at run time and fills a table of function pointers by exported name.
 * The load is all or nothing: addresses are gathered in a local table, which is handed over only
 * after the last lookup has succeeded. Each name is paired by hand with the field it fills, and
 * the compiler cannot notice a wrong pair.
 */
#include "velmora/sdk_functions.h"

#include <velmora/access_module.h>
#include <velmora/kernel.h>

namespace velmora {
namespace {

// The pointer type is deduced from the field passed in. Ordinal 0 makes the lookup go by name.
template <typename Function>
bool Resolve(HMODULE library, const char* name, Function* function) {
    PFN address = nullptr;
    if (DosQueryProcAddr(library, 0, name, &address) != 0 || address == nullptr) return false;
    *function = reinterpret_cast<Function>(address);
    return true;
}

}  // namespace

USHORT LoadSdkFunctions(bool withFirmware, SdkFunctions* f) {
    char failed[64] = {};
    HMODULE library = 0;
    if (DosLoadModule(failed, sizeof failed, "tarq", &library) != 0) return AM_ERR_LIBRARY_LOAD;
    SdkFunctions r;
    // The chain stops at the first missing name. Without `withFirmware` the loadFirmware pointer
    // stays null and must not be called.
    const bool all = Resolve(library, "KxOpenDriver", &r.openDriver) &&
                     Resolve(library, "KxCloseDriver", &r.closeDriver) &&
                     Resolve(library, "KxOpenCamera", &r.openCamera) &&
                     Resolve(library, "KxCloseCamera", &r.closeCamera) &&
                     Resolve(library, "KxGetStatus", &r.getStatus) &&
                     Resolve(library, "KxGetConfig", &r.getConfig) &&
                     Resolve(library, "KxSetConfig", &r.setConfig) &&
                     Resolve(library, "KxResetCamera", &r.resetCamera) &&
                     Resolve(library, "KxGetImageProcessing", &r.getImageProcessing) &&
                     Resolve(library, "KxSetImageProcessing", &r.setImageProcessing) &&
                     Resolve(library, "KxTakePicture", &r.takePicture) &&
                     Resolve(library, "KxDeletePicture", &r.deletePicture) &&
                     Resolve(library, "KxGetCameraPictInfo", &r.getCameraPictInfo) &&
                     Resolve(library, "KxGetNativePictInfo", &r.getNativePictInfo) &&
                     Resolve(library, "KxGetCameraPicture", &r.getCameraPicture) &&
                     Resolve(library, "KxGetNativePicture", &r.getNativePicture) &&
                     Resolve(library, "KxProcNativePicture", &r.procNativePicture) &&
                     (!withFirmware || Resolve(library, "KxLoadFirmware", &r.loadFirmware));
    if (!all) {
        // The caller's table has not been written yet, so it receives no pointer into the freed
        // library. On success the handle is dropped without freeing, which keeps the functions
        // valid.
        DosFreeModule(library);
        return AM_ERR_LIBRARY_ENTRY;
    }
    *f = r;
    return AM_OK;
}

}  // namespace velmora
