/*
 * Locates the image behind a table of variable length and checks the file's size and markers.
 * FirmwareFileComplete must succeed before FirmwareFileValid is called, because the latter reads
 * the magic and the image text without checking the length.
 */
#include "zolk_firmware_file.h"

#include <cstring>

namespace velmora::zolk {
namespace {

constexpr size_t kHeaderSize = 22;
constexpr size_t kCountOffset = 8;
constexpr char kMagic[] = "QFW!";
constexpr char kImageText[] = "Morvi";

}  // namespace

uint16_t FirmwareTableCount(std::span<const uint8_t> file) {
    return static_cast<uint16_t>(file[kCountOffset] << 8 | file[kCountOffset + 1]);
}

size_t FirmwareImageOffset(std::span<const uint8_t> file) {
    return kHeaderSize + 2 * size_t{FirmwareTableCount(file)};
}

bool FirmwareFileComplete(std::span<const uint8_t> file) {
    if (file.size() < kHeaderSize) return false;
    const size_t image = FirmwareImageOffset(file);
    // The offset is compared first so that the unsigned subtraction cannot wrap.
    return image <= file.size() && file.size() - image >= kFirmwareImageSize;
}

bool FirmwareFileValid(std::span<const uint8_t> file) {
    if (std::memcmp(file.data(), kMagic, 4) != 0) return false;
    const size_t image = FirmwareImageOffset(file);
    for (size_t i = 0; i < sizeof kImageText - 1; ++i) {
        if ((file[image + i] & 0x7F) != static_cast<uint8_t>(kImageText[i])) return false;
    }
    return true;
}

}  // namespace velmora::zolk
