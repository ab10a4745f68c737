// The camera library's functions as the SDK-based access modules reach
// them: "tarq" loaded at run time, each function resolved by name.
#pragma once

#include <velmora/os_types.h>

#include "tarq.h"

namespace velmora {

struct SdkFunctions {
    decltype(&KxOpenDriver) openDriver = nullptr;
    decltype(&KxCloseDriver) closeDriver = nullptr;
    decltype(&KxOpenCamera) openCamera = nullptr;
    decltype(&KxCloseCamera) closeCamera = nullptr;
    decltype(&KxGetStatus) getStatus = nullptr;
    decltype(&KxGetConfig) getConfig = nullptr;
    decltype(&KxSetConfig) setConfig = nullptr;
    decltype(&KxResetCamera) resetCamera = nullptr;
    decltype(&KxGetImageProcessing) getImageProcessing = nullptr;
    decltype(&KxSetImageProcessing) setImageProcessing = nullptr;
    decltype(&KxTakePicture) takePicture = nullptr;
    decltype(&KxDeletePicture) deletePicture = nullptr;
    decltype(&KxGetCameraPictInfo) getCameraPictInfo = nullptr;
    decltype(&KxGetNativePictInfo) getNativePictInfo = nullptr;
    decltype(&KxGetCameraPicture) getCameraPicture = nullptr;
    decltype(&KxGetNativePicture) getNativePicture = nullptr;
    decltype(&KxProcNativePicture) procNativePicture = nullptr;
    decltype(&KxLoadFirmware) loadFirmware = nullptr;  // the Tarq module's only
};

// Loads "tarq" and resolves the 17 functions both modules need, and
// KxLoadFirmware when `withFirmware`. 0, AM_ERR_LIBRARY_LOAD or
// AM_ERR_LIBRARY_ENTRY. The library stays loaded until the process ends.
USHORT LoadSdkFunctions(bool withFirmware, SdkFunctions* functions);

}  // namespace velmora
