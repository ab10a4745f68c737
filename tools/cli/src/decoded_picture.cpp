/*
 * Checks decoded rows once, when a picture is made from them, so that later row access needs no
 * bounds check of its own for a row below the height. A BMP file is then built from such a picture
 * by copying its rows into a padded, bottom-up block.
 */
#include "decoded_picture.h"

#include <cstring>

namespace velmora::cli {

std::optional<DecodedPicture> DecodedPicture::FromRows(std::vector<uint8_t> pixels, uint32_t width,
                                                       uint32_t height, uint32_t bytesPerPixel,
                                                       RowOrder order) {
    if (bytesPerPixel != 1 && bytesPerPixel != 3) return std::nullopt;
    if (PictureImageSize(width, height, static_cast<uint16_t>(bytesPerPixel * 8)) == 0)
        return std::nullopt;
    const size_t stride = static_cast<size_t>(width) * bytesPerPixel;
    // Dividing avoids an overflow that stride times height could have. With a stride of 30, 95
    // bytes hold 3 full rows, so height 4 is refused; surplus bytes are accepted.
    if (stride == 0 || pixels.size() / stride < height) return std::nullopt;
    DecodedPicture picture;
    picture.width_ = width;
    picture.height_ = height;
    picture.bytesPerPixel_ = bytesPerPixel;
    picture.order_ = order;
    picture.stride_ = stride;
    picture.pixels_ = std::move(pixels);
    return picture;
}

BmpFileParts BmpFileOf(const DecodedPicture& picture, BmpForm form) {
    const auto bits = static_cast<uint16_t>(picture.BytesPerPixel() * 8);
    const uint32_t imageSize = PictureImageSize(picture.Width(), picture.Height(), bits);
    const size_t blockStride = imageSize / picture.Height();
    const size_t rowBytes = static_cast<size_t>(picture.Width()) * picture.BytesPerPixel();
    BmpFileParts file;
    // The zeros remain as padding wherever a block row is longer than rowBytes. With height 3, the
    // top row y = 0 goes to block row 2.
    file.pixelData.assign(imageSize, 0);
    for (uint32_t y = 0; y < picture.Height(); ++y)
        std::memcpy(file.pixelData.data() + (picture.Height() - 1 - y) * blockStride,
                    picture.TopDownRow(y), rowBytes);
    const PictureBlockView view{picture.Width(), picture.Height(), bits, imageSize,
                                file.pixelData.data()};
    file.header = BmpFileHeader(view, form);
    return file;
}

}  // namespace velmora::cli
