// A picture as its decoder delivered it: rows of 1 (grey) or 3 (blue, green,
// red) bytes per pixel, top-down or bottom-up, `Stride()` bytes apart. PNG
// and JPEG files are written from these rows; the BMP picture block's layout
// (bottom-up rows padded to 4 pixels) is made only for a BMP file.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

#include "velmora/picture_block.h"

namespace velmora::cli {

enum class RowOrder { kBottomUp, kTopDown };

class DecodedPicture {
  public:
    // Rows back to back. Nothing unless 1 or 3 bytes per pixel, a shape a
    // BMP file can hold, and `pixels` holding every row.
    static std::optional<DecodedPicture> FromRows(std::vector<uint8_t> pixels, uint32_t width,
                                                  uint32_t height, uint32_t bytesPerPixel,
                                                  RowOrder order);

    uint32_t Width() const { return width_; }
    uint32_t Height() const { return height_; }
    uint32_t BytesPerPixel() const { return bytesPerPixel_; }
    bool Grey() const { return bytesPerPixel_ == 1; }
    size_t Stride() const { return stride_; }
    // The decoder's codes ran past the compressed data: the pixels are what
    // the missing bytes, read as 0, decode to.
    bool DataEndedEarly() const { return dataEndedEarly_; }
    void NoteDataEndedEarly() { dataEndedEarly_ = true; }
    // Row `y` counted from the top of the picture.
    const uint8_t* TopDownRow(uint32_t y) const {
        const uint32_t stored = order_ == RowOrder::kTopDown ? y : height_ - 1 - y;
        return pixels_.data() + stored * stride_;
    }

  private:
    DecodedPicture() = default;
    uint32_t width_ = 0, height_ = 0, bytesPerPixel_ = 0;
    RowOrder order_ = RowOrder::kBottomUp;
    size_t stride_ = 0;
    std::vector<uint8_t> pixels_;
    bool dataEndedEarly_ = false;
};

// A BMP file of the picture: the header from the shared picture block code,
// then the block's pixel data.
struct BmpFileParts {
    std::vector<uint8_t> header;
    std::vector<uint8_t> pixelData;
};
BmpFileParts BmpFileOf(const DecodedPicture& picture, BmpForm form);

}  // namespace velmora::cli
