// The camera's preview memory (information, picture, store, erase) and the
// copy of internal-memory pictures to the card. Results are SDK codes.
#ifndef TARQ_PREVIEW_H
#define TARQ_PREVIEW_H

#include "tarq.h"

namespace velmora::tarq {

int16_t TarqPreviewInfo(KxCamera& camera, KxPreviewInfo& info);
int16_t TarqPreviewPicture(KxCamera& camera, const KxBuffer& raw, const KxBuffer& rgb,
                           const KxProgress& progress);
int16_t TarqPreviewStore(KxCamera& camera, LONG wantThumbnail, KxPictInfo* info,
                         KxPictDetail* detail);
int16_t TarqPreviewErase(KxCamera& camera);
// which: a picture number in internal memory, or -1 for all of them.
int16_t TarqCopyToCard(KxCamera& camera, SHORT which);

}  // namespace velmora::tarq

#endif
