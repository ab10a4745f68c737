/*
 * Adapts the SDK's back end interface to the Zolk camera operations. Calls are forwarded with the
 * caller's untyped detail and config pointers cast to the Zolk structures, and the operations' SDK
 * codes are returned unchanged. The adapter has no fields: what must last between calls lives in
 * the state that StateOf finds for the camera, so one shared instance can serve different cameras.
 * Fetching a picture is a transfer followed by a decode, offered as one call or as two separate
 * ones. Preview and card copy calls are answered as unsupported without reaching the camera.
 */
#include "zolk_backend.h"

#include "zolk_camera.h"

namespace velmora::zolk {
namespace {

class Backend final : public sdk::KxBackend {
  public:
    SHORT Open(KxCamera& camera) override { return ZolkOpenCamera(camera); }
    SHORT Close(KxCamera& camera) override { return ZolkCloseCamera(camera); }
    // The cast checks nothing: detail must be null, which stays null, or point to a
    // KxZolkStatusDetail. The same rule holds for the other casts in this class.
    SHORT GetStatus(KxCamera& camera, KxStatus* status, void* detail) override {
        return ZolkStatusOp(camera, status, static_cast<KxZolkStatusDetail*>(detail));
    }
    SHORT GetConfig(KxCamera& camera, KxClockConfig* clock, void* config) override {
        return ZolkGetConfigOp(camera, clock, static_cast<KxZolkCameraConfig*>(config));
    }
    SHORT SetConfig(KxCamera& camera, KxClockConfig* clock, void* config) override {
        return ZolkSetConfigOp(camera, clock, static_cast<KxZolkCameraConfig*>(config));
    }
    SHORT Reset(KxCamera& camera) override { return ZolkResetOp(camera); }
    SHORT GetImageProcessing(KxCamera& camera, KxImageProcessing& settings) override {
        return ZolkGetImageProcessingOp(camera, settings);
    }
    SHORT SetImageProcessing(KxCamera& camera, const KxImageProcessing& settings) override {
        return ZolkSetImageProcessingOp(camera, settings);
    }
    // Answers from the settings held in the camera's state, without asking the camera.
    ULONG StoredColorMode(const KxCamera& camera) override {
        return StateOf(camera)->settings->colorMode;
    }
    SHORT TakePicture(KxCamera& camera, LONG wantThumbnail, KxPictInfo* info,
                      void* detail) override {
        return ZolkTakeOp(camera, wantThumbnail, info, static_cast<KxZolkPictDetail*>(detail));
    }
    SHORT DeletePicture(KxCamera& camera, SHORT which) override {
        return ZolkDeleteOp(camera, which);
    }
    SHORT PreviewGetInfo(KxCamera&, KxPreviewInfo&) override { return KX_ERR_UNSUPPORTED; }
    SHORT PreviewGetPicture(KxCamera&, KxBuffer&, KxBuffer&, KxProgress&) override {
        return KX_ERR_UNSUPPORTED;
    }
    SHORT PreviewStore(KxCamera&, LONG, KxPictInfo*, void*) override { return KX_ERR_UNSUPPORTED; }
    SHORT PreviewErase(KxCamera&) override { return KX_ERR_UNSUPPORTED; }
    SHORT CopyMemToCard(KxCamera&, SHORT) override { return KX_ERR_UNSUPPORTED; }
    SHORT GetCameraPictInfo(KxCamera& camera, SHORT number, LONG wantThumbnail, KxPictInfo* info,
                            void* detail) override {
        return ZolkPictInfoOp(camera, number, wantThumbnail, info,
                              static_cast<KxZolkPictDetail*>(detail));
    }
    // Here detail stays untyped, so the operation itself has to decide which structure it points
    // to.
    SHORT GetNativePictInfo(KxCamera& camera, KxBuffer& native, LONG wantThumbnail,
                            KxPictInfo* info, void* detail) override {
        return ZolkNativePictInfoOp(camera, native, wantThumbnail, info, detail);
    }
    SHORT GetCameraPicture(KxCamera& camera, KxPictInfo& info, KxBuffer& native, KxBuffer& rgb,
                           KxProgress& progress) override {
        const SHORT transferred = ZolkTransferPicture(camera, info, native, progress, false);
        // A failed transfer ends the call with its own code, and rgb is never handed to the
        // decoder.
        if (transferred != KX_OK) return transferred;
        // Decoding continues an operation already under way, so it starts at KX_STAGE_PROGRESS;
        // ProcNativePicture decodes on its own and starts at KX_STAGE_BEGIN.
        return ZolkDecodePicture(*StateOf(camera), info, native, rgb, progress, KX_STAGE_PROGRESS);
    }
    SHORT GetNativePicture(KxCamera& camera, KxPictInfo& info, KxBuffer& native,
                           KxProgress& progress) override {
        return ZolkTransferPicture(camera, info, native, progress, true);
    }
    SHORT ProcNativePicture(KxCamera& camera, KxPictInfo& info, KxBuffer& native, KxBuffer& rgb,
                            KxProgress& progress) override {
        return ZolkDecodePicture(*StateOf(camera), info, native, rgb, progress, KX_STAGE_BEGIN);
    }
    bool PictureDataEndedEarly(const KxCamera& camera) override {
        uint32_t endedEarly = 0;
        // A failed query counts as not ended early, so false does not prove that the data was
        // complete.
        return IpGetDataEndedEarly(StateOf(camera)->context.get(), &endedEarly) == IP_OK &&
               endedEarly != 0;
    }
    SHORT LoadFirmware(KxCamera& camera, const void* image, LONG length,
                       KxProgress& progress) override {
        // Must come before the cast to size_t, which would turn -1 into an enormous span. A length
        // of 0 passes as an empty span and is left to ZolkLoadFirmware.
        if (length < 0) return KX_ERR_PARAMETER;
        return ZolkLoadFirmware(camera,
                                std::span<const uint8_t>(static_cast<const uint8_t*>(image),
                                                         static_cast<size_t>(length)),
                                progress);
    }
};

}  // namespace

sdk::KxBackend& ZolkBackend() {
    // Built on the first call and kept until the program ends, so callers may hold on to the
    // reference; initialization is thread-safe.
    static Backend backend;
    return backend;
}

}  // namespace velmora::zolk
