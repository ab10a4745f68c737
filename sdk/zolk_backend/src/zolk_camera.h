// The Zolk camera operations behind the SDK's exports; each returns an SDK
// code.
#pragma once

#include <span>

#include "tarq.h"
#include "zolk_state.h"

namespace velmora::zolk {

SHORT ZolkOpenCamera(KxCamera& camera);
SHORT ZolkCloseCamera(KxCamera& camera);
// Makes sure the camera answers; full 0 at open (rate search), 1 otherwise.
SHORT ZolkEnsureLink(ZolkState& state, bool full);

SHORT ZolkStatusOp(KxCamera& camera, KxStatus* status, KxZolkStatusDetail* detail);
SHORT ZolkGetConfigOp(KxCamera& camera, KxClockConfig* clock, KxZolkCameraConfig* config);
SHORT ZolkSetConfigOp(KxCamera& camera, const KxClockConfig* clock, KxZolkCameraConfig* config);
SHORT ZolkResetOp(KxCamera& camera);
SHORT ZolkDeleteOp(KxCamera& camera, SHORT which);
SHORT ZolkTakeOp(KxCamera& camera, LONG wantThumbnail, KxPictInfo* info, KxZolkPictDetail* detail);
SHORT ZolkPictInfoOp(KxCamera& camera, SHORT picture, LONG wantThumbnail, KxPictInfo* info,
                     KxZolkPictDetail* detail);
SHORT ZolkGetImageProcessingOp(KxCamera& camera, KxImageProcessing& out);
SHORT ZolkSetImageProcessingOp(KxCamera& camera, const KxImageProcessing& in);

SHORT ZolkTransferPicture(KxCamera& camera, const KxPictInfo& info, KxBuffer& native,
                          const KxProgress& progress, bool withHeader);
SHORT ZolkConvertThumbnail(ZolkState& state, const KxPictInfo& info,
                           std::span<const uint8_t, kRawThumbnailSize> raw,
                           std::span<uint8_t, kThumbnailSize> destination);
SHORT ZolkDecodePicture(ZolkState& state, const KxPictInfo& info, const KxBuffer& native,
                        const KxBuffer& output, const KxProgress& progress, ULONG firstStage);
SHORT ZolkNativePictInfoOp(KxCamera& camera, KxBuffer& native, LONG wantThumbnail, KxPictInfo* info,
                           void* detail);

// The camera's colour matrix and compression table: read and set at open;
// set again after a native file's replaced them (the table alone after a
// Tarq file; the library default in loader mode, where none was read).
SHORT ZolkLoadCameraTables(ZolkState& state);
SHORT ZolkRestoreCameraTable(ZolkState& state);
SHORT ZolkRestoreCameraTables(ZolkState& state);

SHORT ZolkLoadFirmware(KxCamera& camera, std::span<const uint8_t> file, const KxProgress& progress);

}  // namespace velmora::zolk
