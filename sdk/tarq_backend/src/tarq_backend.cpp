#include "tarq_backend.h"

#include "tarq_camera.h"
#include "tarq_state.h"

namespace velmora::tarq {
namespace {

class Backend final : public sdk::KxBackend {
  public:
    SHORT Open(KxCamera& camera) override { return TarqOpenOp(camera); }
    SHORT Close(KxCamera& camera) override { return TarqCloseOp(camera); }
    SHORT GetStatus(KxCamera& camera, KxStatus* status, void* detail) override {
        return TarqStatusOp(camera, status, static_cast<KxStatusDetail*>(detail));
    }
    SHORT Reset(KxCamera& camera) override { return TarqResetOp(camera); }
    SHORT GetImageProcessing(KxCamera& camera, KxImageProcessing& settings) override {
        return TarqGetImageProcessingOp(camera, settings);
    }
    SHORT SetImageProcessing(KxCamera& camera, const KxImageProcessing& settings) override {
        return TarqSetImageProcessingOp(camera, settings);
    }
    ULONG StoredColorMode(const KxCamera& camera) override {
        return StateOf(camera)->settings->colorMode;
    }
    SHORT TakePicture(KxCamera& camera, LONG, KxPictInfo* info, void* detail) override {
        int number = 0;
        const SHORT taken = TarqTakePictureOp(camera, &number);
        if (taken != KX_OK || (info == nullptr && detail == nullptr)) return taken;
        // The picture is taken; reading its information comes with the
        // picture transfer.
        return KX_ERR_NOT_IMPLEMENTED;
    }
    SHORT DeletePicture(KxCamera& camera, SHORT which) override {
        return TarqDeleteOp(camera, which);
    }
};

}  // namespace

sdk::KxBackend& TarqBackend() {
    static Backend backend;
    return backend;
}

}  // namespace velmora::tarq
