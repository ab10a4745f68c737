// Reading a written file back before a picture may leave the camera: the
// file must hold exactly the bytes that were written (size and CRC-32, or
// byte for byte where they are still at hand) and decode again, BMP and PNG
// to the very pixels of the picture where it is at hand, JPEG to its shape.
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "decoded_picture.h"
#include "picture_output.h"

namespace velmora::cli {

struct WrittenFile {
    OutputFormat format = OutputFormat::kBmp;
    uint64_t size = 0;
    uint32_t crc = 0;
    std::span<const uint8_t> bytes;           // the native file, when at hand
    const DecodedPicture* picture = nullptr;  // the decoded picture, when at hand
};

// Empty when the file at `path` reads back as `expected`, else why not.
std::string ReadBackProblem(const std::string& path, const WrittenFile& expected);

uint32_t Crc32(std::span<const std::span<const uint8_t>> parts);

}  // namespace velmora::cli
