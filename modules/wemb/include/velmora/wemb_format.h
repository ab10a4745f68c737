// The Wemb camera's data layouts: picture data (a block-transform coded
// stream in three planes) and thumbnail data (plain samples), and the sizes
// of the decoded pixel buffers. Shared by the decoder, the encoder of the
// camera simulator and the tests.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace velmora {

// Decoded pictures: blue, green, red, bottom row first.
inline constexpr int kWembPictureWidth = 320;
inline constexpr int kWembPictureHeight = 240;
inline constexpr size_t kWembPictureBytes = kWembPictureWidth * kWembPictureHeight * 3;
inline constexpr int kWembThumbnailWidth = 52;
inline constexpr int kWembThumbnailHeight = 36;
inline constexpr size_t kWembThumbnailBytes = kWembThumbnailWidth * kWembThumbnailHeight * 3;

// Received data: a picture is at most this long, a thumbnail exactly this.
inline constexpr size_t kWembPictureDataLimit = 21120;
inline constexpr size_t kWembThumbnailDataSize = 2808;

// Picture data header: format code, three segment lengths (all 16-bit, high
// byte first), luminance and colour-difference quantisation tables in
// zigzag order; the stuffed entropy-coded data follows.
inline constexpr uint16_t kWembFormatCode = 3;
inline constexpr size_t kWembQuantOffset = 8;
inline constexpr size_t kWembHeaderBytes = 136;

// Coded planes: luminance 480 × 240, colour differences 160 × 120 (signed).
inline constexpr int kWembLumaWidth = 480;
inline constexpr int kWembLumaHeight = 240;
inline constexpr int kWembChromaWidth = 160;
inline constexpr int kWembChromaHeight = 120;

// Thumbnail data: Y 52 × 36, then Cb and Cr 26 × 18 (signed).
inline constexpr int kWembThumbChromaWidth = 26;
inline constexpr int kWembThumbChromaHeight = 18;

// Natural index of the k-th coefficient in zigzag order.
extern const std::array<uint8_t, 64> kWembZigzag;

// The camera's tone curve, applied to every output colour.
extern const std::array<uint8_t, 256> kWembToneTable;

}  // namespace velmora
