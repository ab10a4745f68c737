/*
 * Converts between a picture's shape and the little-endian header in front of its pixels, and
 * saves such a block as a BMP file. PictureImageSize is the shared rule: InitPictureHeader stores
 * its result, and ParsePictureBlock computes it again to test what a header claims.
 * WritePictureFile parses first, then builds the file header from the resulting view, and hands
 * header and pixels to the atomic writer as two parts.
 */
#include "velmora/picture_block.h"

#include <cerrno>
#include <cstring>

namespace velmora {
namespace {

void Put16(uint8_t* p, uint32_t v) {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
}
void Put32(uint8_t* p, uint32_t v) {
    Put16(p, v);
    Put16(p + 2, v >> 16);
}
uint32_t Get16(const uint8_t* p) {
    return p[0] | (p[1] << 8);
}
uint32_t Get32(const uint8_t* p) {
    return Get16(p) | (Get16(p + 2) << 16);
}

constexpr uint32_t kGreyEntries = 256;

}  // namespace

uint32_t PictureImageSize(uint32_t width, uint32_t height, uint16_t bitCount) {
    if (bitCount != 8 && bitCount != 24 && bitCount != 32) return 0;
    // Widened before adding 3, so a width near UINT32_MAX does not wrap to 0. A width of 50
    // becomes 52.
    uint64_t rowPixels = (static_cast<uint64_t>(width) + 3) & ~uint64_t{3};
    uint64_t size = rowPixels * (bitCount / 8) * height;
    // The header counts towards the limit because the field at offset 2 holds header plus pixels
    // in 32 bits.
    return size + kPictureHeaderSize > UINT32_MAX ? 0 : static_cast<uint32_t>(size);
}

// Needs 78 writable bytes. For an unsupported shape the image size is stored as 0, and
// ParsePictureBlock then rejects the header.
void InitPictureHeader(uint8_t* header, uint32_t width, uint32_t height, uint16_t bitCount) {
    uint32_t imageSize = PictureImageSize(width, height, bitCount);
    std::memset(header, 0, kPictureHeaderSize);
    header[0] = 'B';
    header[1] = 'M';
    Put32(header + 2, kPictureHeaderSize + imageSize);
    Put32(header + 10, kPictureHeaderSize);
    Put32(header + 14, kPictureInfoHeaderSize);
    Put32(header + 18, width);
    Put32(header + 22, height);
    Put16(header + 26, 1);
    Put16(header + 28, bitCount);
    Put32(header + 34, imageSize);
    Put32(header + 62, 1);  // cSize1
    Put32(header + 66, 1);  // cSize2
}

std::optional<PictureBlockView> ParsePictureBlock(std::span<const uint8_t> block) {
    // Must come before any field is read; it also keeps the subtraction in the last length check
    // from wrapping.
    if (block.size() < kPictureHeaderSize) return std::nullopt;
    const uint8_t* h = block.data();
    if (h[0] != 'B' || h[1] != 'M' || Get32(h + 10) != kPictureHeaderSize ||
        Get32(h + 14) != kPictureInfoHeaderSize)
        return std::nullopt;
    PictureBlockView view;
    view.width = Get32(h + 18);
    view.height = Get32(h + 22);
    view.bitCount = static_cast<uint16_t>(Get16(h + 28));
    view.imageSize = PictureImageSize(view.width, view.height, view.bitCount);
    if (view.imageSize == 0 || view.width == 0 || view.height == 0) return std::nullopt;
    if (Get32(h + 34) != view.imageSize || Get32(h + 2) != kPictureHeaderSize + view.imageSize)
        return std::nullopt;
    // A longer buffer is accepted. The view borrows the block's memory, so the block must outlive
    // it.
    if (block.size() - kPictureHeaderSize < view.imageSize) return std::nullopt;
    view.pixels = h + kPictureHeaderSize;
    return view;
}

std::vector<uint8_t> BmpFileHeader(const PictureBlockView& picture, BmpForm form) {
    // Without a colour table every other reader shows 8-bit grey data in
    // arbitrary colours, so grey files carry an identity grey table.
    bool grey = picture.bitCount == 8;
    // A grey file's pixels start at 78 + 256 * 4 = 1102 in the full form and at 26 + 256 * 3 = 794
    // in the short one.
    size_t entrySize = form == BmpForm::kFull78 ? 4 : 3;
    size_t tableSize = grey ? kGreyEntries * entrySize : 0;
    size_t fixedSize = form == BmpForm::kFull78 ? kPictureHeaderSize : kCoreHeaderFileSize;
    std::vector<uint8_t> header(fixedSize + tableSize, 0);
    uint8_t* h = header.data();
    uint32_t dataOffset = static_cast<uint32_t>(header.size());
    if (form == BmpForm::kFull78) {
        InitPictureHeader(h, picture.width, picture.height, picture.bitCount);
    } else {
        h[0] = 'B';
        h[1] = 'M';
        Put32(h + 14, 12);
        Put16(h + 18, picture.width & 0xFFFF);
        Put16(h + 20, picture.height & 0xFFFF);
        Put16(h + 22, 1);
        Put16(h + 24, picture.bitCount);
    }
    // For full-form grey files this replaces what InitPictureHeader stored, since the table moves
    // the pixels back.
    Put32(h + 2, dataOffset + picture.imageSize);
    Put32(h + 10, dataOffset);
    for (uint32_t i = 0; i < (grey ? kGreyEntries : 0); ++i) {
        uint8_t* entry = h + fixedSize + i * entrySize;
        entry[0] = entry[1] = entry[2] = static_cast<uint8_t>(i);
    }
    return header;
}

int WritePictureFile(const std::string& fileName, std::span<const uint8_t> block, BmpForm form,
                     AtomicWriteMode mode, DirectorySync sync) {
    auto picture = ParsePictureBlock(block);
    if (!picture) {
        errno = EINVAL;
        return 0;
    }
    std::vector<uint8_t> header = BmpFileHeader(*picture, form);
    // Both spans only refer to their bytes, so header and block must stay alive until the write
    // returns.
    std::span<const uint8_t> parts[] = {header, {picture->pixels, picture->imageSize}};
    AtomicWriteResult result = AtomicWriteFile(fileName, parts, mode, sync);
    if (!result.ok()) {
        errno = result.error;
        return 0;
    }
    return 1;
}

}  // namespace velmora
