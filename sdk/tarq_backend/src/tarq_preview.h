// The camera's preview memory (information, picture, store, erase) and the
// copy of internal-memory pictures to the card. Results are SDK codes.
#pragma once

#include "tarq.h"

namespace velmora::tarq {

SHORT TarqPreviewInfo(KxCamera& camera, KxPreviewInfo& info);
SHORT TarqPreviewPicture(KxCamera& camera, const KxBuffer& raw, const KxBuffer& rgb,
                         const KxProgress& progress);
SHORT TarqPreviewStore(KxCamera& camera, LONG wantThumbnail, KxPictInfo* info,
                       KxPictDetail* detail);
SHORT TarqPreviewErase(KxCamera& camera);
// which: a picture number in internal memory, or -1 for all of them.
SHORT TarqCopyToCard(KxCamera& camera, SHORT which);

}  // namespace velmora::tarq
