// The picture block: a 78-byte BMP header directly followed by the pixel
// buffer an access module fills (rows bottom-up, each row the width rounded
// up to 4 pixels). The same block is displayed, copied and saved; this is its
// one definition, shared by the application and the tools.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "velmora/atomic_file.h"

namespace velmora {

constexpr size_t kPictureHeaderSize = 78;
constexpr size_t kPictureInfoHeaderOffset = 14;  // the 64-byte BITMAPINFOHEADER2
constexpr size_t kPictureInfoHeaderSize = 64;
constexpr size_t kCoreHeaderFileSize = 26;

// Header forms of a BMP file: the block unchanged (78 bytes, option bit 0
// clear) or the short 26-byte form (option bit 0 set).
enum class BmpForm { kFull78, kShort26 };

inline BmpForm BmpFormFromOption(uint32_t optionWord) {
    return (optionWord & 1u) ? BmpForm::kShort26 : BmpForm::kFull78;
}

// Bytes of pixel data: (bits / 8) x (width rounded up to 4 pixels) x height.
// 0 when the size does not fit 32 bits or the bit count is not 8, 24 or 32.
uint32_t PictureImageSize(uint32_t width, uint32_t height, uint16_t bitCount);

// Fills the 78-byte header of a block for a picture of this shape.
void InitPictureHeader(uint8_t* header, uint32_t width, uint32_t height, uint16_t bitCount);

// A picture block whose header has been checked against its buffer.
struct PictureBlockView {
    uint32_t width = 0;
    uint32_t height = 0;
    uint16_t bitCount = 0;
    uint32_t imageSize = 0;
    const uint8_t* pixels = nullptr;
};

// Checks type, offsets, shape and sizes against the buffer's real length.
std::optional<PictureBlockView> ParsePictureBlock(std::span<const uint8_t> block);

// The header (and, for 8-bit pictures, the grey colour table) of a BMP file
// of the block in the given form; the block's pixel data follows it.
std::vector<uint8_t> BmpFileHeader(const PictureBlockView& picture, BmpForm form);

// Writes the block as a BMP file in one atomic step: a failure leaves any
// existing file unchanged. Result 1 = written, 0 = failed (errno set).
int WritePictureFile(const std::string& fileName, std::span<const uint8_t> block, BmpForm form,
                     AtomicWriteMode mode = AtomicWriteMode::kReplace,
                     DirectorySync sync = DirectorySync::kEachFile);

}  // namespace velmora
