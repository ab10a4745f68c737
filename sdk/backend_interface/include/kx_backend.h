// What a camera back end offers the SDK's exports. The exports check their
// arguments and the records' state, then call the back end named by the
// driver's camera type. An operation a back end does not (yet) have answers
// KX_ERR_NOT_IMPLEMENTED.
#pragma once

#include "tarq.h"

namespace velmora::sdk {

class KxBackend {
  public:
    virtual ~KxBackend() = default;

    // The camera record carries the selector; model-specific records are
    // passed as given (null: not wanted).
    virtual SHORT Open(KxCamera& camera) = 0;
    virtual SHORT Close(KxCamera& camera) = 0;
    virtual SHORT GetStatus(KxCamera&, KxStatus*, void*) { return KX_ERR_NOT_IMPLEMENTED; }
    virtual SHORT GetConfig(KxCamera&, KxClockConfig*, void*) { return KX_ERR_NOT_IMPLEMENTED; }
    virtual SHORT SetConfig(KxCamera&, KxClockConfig*, void*) { return KX_ERR_NOT_IMPLEMENTED; }
    virtual SHORT Reset(KxCamera&) { return KX_ERR_NOT_IMPLEMENTED; }
    virtual SHORT GetImageProcessing(KxCamera&, KxImageProcessing&) {
        return KX_ERR_NOT_IMPLEMENTED;
    }
    virtual SHORT SetImageProcessing(KxCamera&, const KxImageProcessing&) {
        return KX_ERR_NOT_IMPLEMENTED;
    }
    // The colour mode stored in the back-end state (0 grey, 1 colour; any
    // other value is refused by the output buffer rule).
    virtual ULONG StoredColorMode(const KxCamera&) { return 0xFFFFFFFFu; }
    virtual SHORT TakePicture(KxCamera&, LONG, KxPictInfo*, void*) {
        return KX_ERR_NOT_IMPLEMENTED;
    }
    virtual SHORT DeletePicture(KxCamera&, SHORT) { return KX_ERR_NOT_IMPLEMENTED; }
    virtual SHORT PreviewGetInfo(KxCamera&, KxPreviewInfo&) { return KX_ERR_NOT_IMPLEMENTED; }
    virtual SHORT PreviewGetPicture(KxCamera&, KxBuffer&, KxBuffer&, KxProgress&) {
        return KX_ERR_NOT_IMPLEMENTED;
    }
    virtual SHORT PreviewStore(KxCamera&, LONG, KxPictInfo*, void*) {
        return KX_ERR_NOT_IMPLEMENTED;
    }
    virtual SHORT PreviewErase(KxCamera&) { return KX_ERR_NOT_IMPLEMENTED; }
    virtual SHORT CopyMemToCard(KxCamera&, SHORT) { return KX_ERR_NOT_IMPLEMENTED; }
    virtual SHORT GetCameraPictInfo(KxCamera&, SHORT, LONG, KxPictInfo*, void*) {
        return KX_ERR_NOT_IMPLEMENTED;
    }
    virtual SHORT GetNativePictInfo(KxCamera&, KxBuffer&, LONG, KxPictInfo*, void*) {
        return KX_ERR_NOT_IMPLEMENTED;
    }
    virtual SHORT GetCameraPicture(KxCamera&, KxPictInfo&, KxBuffer&, KxBuffer&, KxProgress&) {
        return KX_ERR_NOT_IMPLEMENTED;
    }
    virtual SHORT GetNativePicture(KxCamera&, KxPictInfo&, KxBuffer&, KxProgress&) {
        return KX_ERR_NOT_IMPLEMENTED;
    }
    virtual SHORT ProcNativePicture(KxCamera&, KxPictInfo&, KxBuffer&, KxBuffer&, KxProgress&) {
        return KX_ERR_NOT_IMPLEMENTED;
    }
    // Whether the codes of the picture decoded last ran past its data.
    virtual bool PictureDataEndedEarly(const KxCamera&) { return false; }
    virtual SHORT LoadFirmware(KxCamera&, const void*, LONG, KxProgress&) {
        return KX_ERR_NOT_IMPLEMENTED;
    }
};

}  // namespace velmora::sdk
