// The native picture file: the TIFF/EP-based container (big-endian) of one
// camera picture, in memory and on disk. Two families: Tarq files (standard
// TIFF value placement, three directories) and Zolk files (fixed offsets,
// every value field a right-justified 32-bit number).
//
// Readers take the file as an untrusted byte span: every entry, offset and
// count is checked against its length, and a file that does not hold what
// it claims gives KX_ERR_PARAMETER. Readers never change the file, so a
// second request on the same buffer gives the same result.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "tarq.h"
#include "tarq_color_matrix.h"
#include "tarq_picture_header.h"
#include "tarq_protocol_constants.h"
#include "tarqip.h"

inline constexpr size_t kNativeThumbnailWidth = 96;
inline constexpr size_t kNativeThumbnailHeight = 64;
inline constexpr size_t kNativeThumbnailSize = kNativeThumbnailWidth * kNativeThumbnailHeight * 3;
inline constexpr size_t kNativeTableSize = sizeof(IpCompressionTable);
inline constexpr size_t kTarqHeaderSize = 1280;  // header area, thumbnail follows
inline constexpr size_t kTarqDataOffset = kTarqHeaderSize + kNativeThumbnailSize;  // 19712
inline constexpr size_t kZolkDataOffset = 1152;
inline constexpr size_t kZolkFixedSize = kZolkDataOffset + kNativeThumbnailSize;  // 19584
inline constexpr size_t kNativeOwnerSize = KX_OWNER_SIZE;
inline constexpr size_t kNativeOwnerLength = kNativeOwnerSize - 1;  // without the zero

enum class NativeFamily { Tarq, Zolk };

// Where the compressed CFA data of a file lies.
struct NativeCfaPlace {
    uint32_t offset;
    uint32_t length;
};

// What the Zolk reader needs of the open camera, whichever back end holds it.
struct NativeCamera {
    IpContext* context;
    const KxImageProcessing* settings;
};

// The values of the Zolk camera's picture header that a Zolk file records.
struct NativeZolkShot {
    uint16_t exposureTime;  // units of 10 microseconds
    uint16_t flash;
    uint16_t aperture;  // aperture number x 10
};

// Gives a thumbnail block to the caller; the SDK passes the allocator that
// KxMemFree releases.
using NativeAllocate = void* (*)(size_t size);

// Writers. Each returns 0, or KX_ERR_PARAMETER when the buffer is too small.

// Writes offsets 0..1279 of a Tarq file (the thumbnail is already at 1280).
// `status` is the camera's last status reply (battery, zoom, owner text).
int NativeBuildTarqHeader(std::span<uint8_t> file, const TarqPictureHeader& header,
                          std::span<const uint8_t, velmora::tarq::kStatusReplySize> status,
                          const TarqRationalMatrix& matrix,
                          std::span<const uint8_t, kNativeTableSize> table,
                          const KxImageProcessing& settings);

// Writes offsets 0..1151 of a Zolk file of info.fileSize bytes (header,
// directories, data items, zero fill); the CFA data and thumbnail follow.
int NativeBuildZolkHeader(const KxPictInfo& info, const NativeZolkShot& shot,
                          std::span<uint8_t> file, bool qualityFlag,
                          std::span<const double, kTarqMatrixElements> matrix,
                          std::span<const uint8_t, kNativeTableSize> table);

// Lookups. *value is the value field of the first entry with the tag (the
// high 16 bits for SHORT, as Tarq files place them), 0 when absent; a
// directory that does not fit the file gives KX_ERR_PARAMETER.
int NativeFindIfd0Tag(std::span<const uint8_t> file, uint16_t tag, uint32_t* value);
int NativeFindSubIfdTag(std::span<const uint8_t> file, uint16_t tag, uint32_t* value);

// The TIFF orientation a Tarq file records for a rotation code (0 none,
// 1 a quarter turn left, 2 a half turn, 3 a quarter turn right); 1 for
// any other code.
uint16_t NativeOrientationOfRotation(uint32_t rotationCode);

// The text of IFD0's entry with the tag, up to its first zero, as a view
// into the file; empty when the file has no such entry.
int NativeIfd0Text(std::span<const uint8_t> file, uint16_t tag, std::string_view* text);

// IFD0's owner text (Copyright) as the file stores it, cut to 32 characters
// and zero-terminated; empty when the file has none. A value outside the
// file gives KX_ERR_PARAMETER.
int NativeOwnerText(std::span<const uint8_t> file, std::span<char, kNativeOwnerSize> owner);

// Zolk when IFD0's Model text contains "Zolk", else Tarq.
int NativeCameraFamily(std::span<const uint8_t> file, NativeFamily* family);

// Rotation code from IFD0's Orientation: 3 gives 2, 6 gives 3, 8 gives 1, else 0.
int NativeRotationFromFile(std::span<const uint8_t> file, uint32_t* rotation);

// The Tarq file's camera colour matrix; a zero denominator gives 9.9999999e+99.
int NativeGetColorMatrix(std::span<const uint8_t> file,
                         std::span<double, kTarqMatrixElements> matrix);

// The interleaved table of a Zolk file in the contiguous Tarq form, copied
// out so that the file keeps its own form.
int NativeCompactTable(std::span<const uint8_t> file, std::span<uint8_t, kNativeTableSize> table);

// The contiguous compression table of either family.
int NativeCompressionTable(std::span<const uint8_t> file,
                           std::span<uint8_t, kNativeTableSize> table);

// The CFA data named by the SubIFD (StripOffsets, StripByteCounts), checked
// to lie inside the file.
int NativeCfaData(std::span<const uint8_t> file, NativeCfaPlace* place);

// Readers.

// Fills the header from the tags of a Tarq file.
int NativeDecodeTarqInfo(std::span<const uint8_t> file, TarqPictureHeader* header);

// Fills info and detail (either may be null) from a Zolk file, loads its
// table and matrix into the camera's context and computes the colour tables;
// with wantThumbnail 1 and info given, allocates and converts the thumbnail.
// Result 0 or an SDK code.
int NativeDecodeZolkInfo(const NativeCamera& camera, std::span<const uint8_t> file,
                         int32_t wantThumbnail, KxPictInfo* info, KxZolkPictDetail* detail,
                         NativeCfaPlace* cfa, NativeAllocate allocate);

// Thumbnails: 96 x 64 pixels of 3 bytes. The output order is rows top to
// bottom, blue-green-red; Tarq files store rows bottom to top, red-green-blue.

// In place: reverses the rows and exchanges the first and third byte of each
// pixel (turns either order into the other).
void NativeFlipThumbnail(std::span<uint8_t, kNativeThumbnailSize> thumbnail);

// Writes the thumbnail turned by a rotation code as the image library turns
// pictures (1 and 3 give 64 x 96), in colour or as grey (the middle byte).
// Destination at least 18432 bytes in colour, 6144 in grey.
int NativeConvertThumbnail(bool colour, uint32_t rotation,
                           std::span<const uint8_t, kNativeThumbnailSize> source,
                           std::span<uint8_t> destination);

// The output thumbnail of a Tarq file (IFD0 StripOffsets), converted from a
// copy so that the file keeps its own order.
int NativeTarqFileThumbnail(std::span<const uint8_t> file, bool colour, uint32_t rotation,
                            std::span<uint8_t> destination);
