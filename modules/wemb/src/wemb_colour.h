#ifndef VELMORA_WEMB_COLOUR_H
#define VELMORA_WEMB_COLOUR_H

#include <cstdint>

namespace velmora {

// Converts the two picture rows of one chroma row into the bottom-up
// blue-green-red picture.
void WembConvertPictureRows(const uint8_t* yPlane, const int8_t* cbPlane, const int8_t* crPlane,
                            int chromaRow, uint8_t* picture);

}  // namespace velmora

#endif
