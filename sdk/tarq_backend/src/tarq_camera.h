// The Tarq camera operations behind the SDK's exports. Every operation
// checks the selectors it serves (else KX_ERR_UNSUPPORTED) and returns an
// SDK code.
#pragma once

#include "tarq.h"

namespace velmora::tarq {

SHORT TarqOpenOp(KxCamera& camera);
SHORT TarqCloseOp(KxCamera& camera);
SHORT TarqStatusOp(KxCamera& camera, KxStatus* status, KxStatusDetail* detail);
SHORT TarqResetOp(KxCamera& camera);
// The new picture's number goes to *number.
SHORT TarqTakePictureOp(KxCamera& camera, int* number);
SHORT TarqDeleteOp(KxCamera& camera, SHORT which);
SHORT TarqSetImageProcessingOp(KxCamera& camera, const KxImageProcessing& settings);
SHORT TarqGetImageProcessingOp(KxCamera& camera, KxImageProcessing& settings);

}  // namespace velmora::tarq
