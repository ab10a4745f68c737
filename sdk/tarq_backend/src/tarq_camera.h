// The Tarq camera operations behind the SDK's exports. Every operation
// checks the selectors it serves (else KX_ERR_UNSUPPORTED) and returns an
// SDK code.
#ifndef TARQ_CAMERA_H
#define TARQ_CAMERA_H

#include "tarq.h"

namespace velmora::tarq {

int16_t TarqOpenOp(KxCamera& camera);
int16_t TarqCloseOp(KxCamera& camera);
int16_t TarqStatusOp(KxCamera& camera, KxStatus* status, KxStatusDetail* detail);
int16_t TarqResetOp(KxCamera& camera);
// The new picture's number goes to *number.
int16_t TarqTakePictureOp(KxCamera& camera, int* number);
int16_t TarqDeleteOp(KxCamera& camera, SHORT which);
int16_t TarqSetImageProcessingOp(KxCamera& camera, const KxImageProcessing& settings);
int16_t TarqGetImageProcessingOp(KxCamera& camera, KxImageProcessing& settings);

}  // namespace velmora::tarq

#endif
