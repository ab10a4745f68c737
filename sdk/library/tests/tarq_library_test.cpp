// libtarq.so as the access modules reach it: loaded at run time, every
// export resolved by name.
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>
#include <velmora/beside_self.h>

#include <string>

#include "tarq.h"

namespace {

TEST(TarqLibraryTest, ExportsEveryFunctionByName) {
    void* library =
        dlopen(velmora::test::BesideSelf("../lib/libtarq.so").c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(library, nullptr) << dlerror();
    const char* names[] = {
        "KxOpenDriver", "KxCloseDriver", "KxOpenCamera", "KxCloseCamera", "KxGetStatus",
        "KxGetConfig", "KxSetConfig", "KxResetCamera", "KxGetImageProcessing",
        "KxSetImageProcessing", "KxGetOutputWindow", "KxSetOutputWindow", "KxTakePicture",
        "KxDeletePicture", "KxPreviewGetInfo", "KxPreviewGetPicture", "KxPreviewStore",
        "KxPreviewErase", "KxCopyMemToCard", "KxGetCameraPictInfo", "KxGetNativePictInfo",
        "KxGetCameraPicture", "KxGetNativePicture", "KxProcNativePicture", "KxLoadFirmware",
        "KxGetNativeCameraType", "KxMemFree",
        // our own, for tools
        "KxGetNativeOwner", "KxGetPictureDataEndedEarly"};
    for (const char* name : names) EXPECT_NE(dlsym(library, name), nullptr) << name;

    auto openDriver = reinterpret_cast<decltype(&KxOpenDriver)>(dlsym(library, "KxOpenDriver"));
    auto closeDriver = reinterpret_cast<decltype(&KxCloseDriver)>(dlsym(library, "KxCloseDriver"));
    KxDriver driver{};
    EXPECT_EQ(openDriver(161, &driver), KX_ERR_VERSION);
    EXPECT_EQ(openDriver(KX_INTERFACE_VERSION, &driver), KX_OK);
    EXPECT_EQ(closeDriver(&driver), KX_OK);
    dlclose(library);
}

}  // namespace
