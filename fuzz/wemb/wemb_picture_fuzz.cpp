// Arbitrary bytes as the camera's picture data and as thumbnail data.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "velmora/wemb_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static std::vector<uint8_t> picture(velmora::kWembPictureBytes);
    static std::vector<uint8_t> thumbnail(velmora::kWembThumbnailBytes);
    velmora::WembDecodePicture({data, size}, picture);
    velmora::WembDecodeThumbnail({data, size}, thumbnail);
    return 0;
}
