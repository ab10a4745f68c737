#include "tarq_backend.h"

#include "tarq_camera.h"
#include "tarq_pictures.h"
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
    SHORT TakePicture(KxCamera& camera, LONG wantThumbnail, KxPictInfo* info,
                      void* detail) override {
        int number = 0;
        const SHORT taken = TarqTakePictureOp(camera, &number);
        if (taken != KX_OK || (info == nullptr && detail == nullptr)) return taken;
        return TarqPictureInfo(camera, number, wantThumbnail, info,
                               static_cast<KxPictDetail*>(detail));
    }
    SHORT DeletePicture(KxCamera& camera, SHORT which) override {
        return TarqDeleteOp(camera, which);
    }
    SHORT GetCameraPictInfo(KxCamera& camera, SHORT number, LONG wantThumbnail, KxPictInfo* info,
                            void* detail) override {
        return TarqPictureInfo(camera, number, wantThumbnail, info,
                               static_cast<KxPictDetail*>(detail));
    }
    SHORT GetNativePictInfo(KxCamera& camera, KxBuffer& native, LONG wantThumbnail,
                            KxPictInfo* info, void* detail) override {
        return TarqNativePictInfo(camera, native, wantThumbnail, info,
                                  static_cast<KxPictDetail*>(detail));
    }
    SHORT GetCameraPicture(KxCamera& camera, KxPictInfo& info, KxBuffer& native, KxBuffer& rgb,
                           KxProgress& progress) override {
        const SHORT moved = TarqTransferPicture(camera, info, native, progress, false);
        return moved != KX_OK ? moved : TarqDecode(*StateOf(camera), info, native, rgb, progress);
    }
    SHORT GetNativePicture(KxCamera& camera, KxPictInfo& info, KxBuffer& native,
                           KxProgress& progress) override {
        return TarqTransferPicture(camera, info, native, progress, true);
    }
    SHORT ProcNativePicture(KxCamera& camera, KxPictInfo& info, KxBuffer& native, KxBuffer& rgb,
                            KxProgress& progress) override {
        const SHORT prepared = TarqPrepareFromFile(*StateOf(camera), native);
        return prepared != KX_OK ? prepared
                                 : TarqDecode(*StateOf(camera), info, native, rgb, progress);
    }
};

}  // namespace

sdk::KxBackend& TarqBackend() {
    static Backend backend;
    return backend;
}

}  // namespace velmora::tarq
