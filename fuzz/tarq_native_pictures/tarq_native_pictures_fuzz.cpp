// A native picture file from disk through the Tarq back end without a
// camera: information with thumbnail, then (for some) the first strip of
// its decode.
// Whatever the file claims, nothing is read outside it. The first byte
// picks the colour mode and rotation, the rest is the file.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "tarq.h"

namespace {

KxCamera& OfflineCamera() {
    static KxDriver driver{};
    static char name[33] = {};
    static KxCamera camera{&driver, 1, KX_SELECT_TARQ_OFFLINE, name, nullptr};
    static const bool opened = [] {
        const bool open =
            KxOpenDriver(KX_INTERFACE_VERSION, &driver) == KX_OK && KxOpenCamera(&camera) == KX_OK;
        // Closed at exit: the packed record hides its state pointer from
        // the leak checker.
        std::atexit([] { KxCloseCamera(&camera); });
        return open;
    }();
    (void)opened;
    return camera;
}

void UseSettings(KxCamera& camera, uint8_t choice) {
    static int last = -1;
    if (last == choice) return;
    last = choice;
    KxImageProcessing settings{};
    settings.colorMode = choice & 1u;
    settings.rotationEnabled = choice >> 1 & 1u;
    settings.rotationCode = (choice >> 2) % 5;
    settings.useDefaultDisplay = 1;
    KxSetImageProcessing(&camera, &settings);
}

// One strip is enough to run the whole compressed-data decoder.
LONG StopAfterTheFirstStrip(void*, ULONG, ULONG, ULONG) {
    return 0;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 9) return 0;
    KxCamera& camera = OfflineCamera();
    UseSettings(camera, data[0]);
    std::vector<uint8_t> file(data + 1, data + size);
    file[0] = file[1] = 'M';  // the exports refuse anything else up front
    KxBuffer native{file.data(), static_cast<LONG>(file.size()), nullptr, 0};
    KxPictInfo info{};
    KxPictDetail detail{};
    if (KxGetNativePictInfo(&camera, &native, 1, &info, &detail) != KX_OK) return 0;
    if (info.thumbnail != nullptr) KxMemFree(info.thumbnail);
    // A decode costs a whole picture; one input in eight (the seeds among
    // them) is enough beside the decoder's own fuzz targets.
    if ((data[0] & 0xE0) != 0x20) return 0;
    std::vector<uint8_t> strip(3 * 1512 * 4);
    KxBuffer output{strip.data(), static_cast<LONG>(strip.size()), StopAfterTheFirstStrip, 0};
    KxProgress quiet{nullptr, 0};
    KxProcNativePicture(&camera, &info, &native, &output, &quiet);
    return 0;
}
