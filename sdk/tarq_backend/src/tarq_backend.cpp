#include "tarq_backend.h"

#include "tarq_camera.h"
#include "tarq_firmware.h"
#include "tarq_pictures.h"
#include "tarq_preview.h"
#include "tarq_settings.h"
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
    SHORT GetConfig(KxCamera& camera, KxClockConfig* clock, void* config) override {
        return TarqGetSettings(camera, clock, static_cast<KxCameraConfig*>(config));
    }
    SHORT SetConfig(KxCamera& camera, KxClockConfig* clock, void* config) override {
        return TarqSetSettings(camera, clock, static_cast<const KxCameraConfig*>(config));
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
    SHORT PreviewGetInfo(KxCamera& camera, KxPreviewInfo& info) override {
        return TarqPreviewInfo(camera, info);
    }
    SHORT PreviewGetPicture(KxCamera& camera, KxBuffer& raw, KxBuffer& rgb,
                            KxProgress& progress) override {
        return TarqPreviewPicture(camera, raw, rgb, progress);
    }
    SHORT PreviewStore(KxCamera& camera, LONG wantThumbnail, KxPictInfo* info,
                       void* detail) override {
        return TarqPreviewStore(camera, wantThumbnail, info, static_cast<KxPictDetail*>(detail));
    }
    SHORT PreviewErase(KxCamera& camera) override { return TarqPreviewErase(camera); }
    SHORT CopyMemToCard(KxCamera& camera, SHORT which) override {
        return TarqCopyToCard(camera, which);
    }
    SHORT LoadFirmware(KxCamera& camera, const void* image, LONG length,
                       KxProgress& progress) override {
        return TarqLoadFirmware(camera, static_cast<const uint8_t*>(image),
                                static_cast<uint32_t>(length), progress);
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
    bool PictureDataEndedEarly(const KxCamera& camera) override {
        uint32_t endedEarly = 0;
        return IpGetDataEndedEarly(StateOf(camera)->context.get(), &endedEarly) == IP_OK &&
               endedEarly != 0;
    }
};

}  // namespace

sdk::KxBackend& TarqBackend() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid and every caller shares one object.
    static Backend backend;
    return backend;
}

}  // namespace velmora::tarq
