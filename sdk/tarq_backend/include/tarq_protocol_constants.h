// Facts of the Tarq camera protocol, shared by the SDK's Tarq back end and
// the camera simulator so that both sides always agree.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string_view>

namespace velmora::tarq {

// Sent to a camera that waits in boot mode, which echoes it byte for byte.
inline constexpr std::string_view kHandshakeText = "VMTQ-BOOT-HS";
inline constexpr std::size_t kHandshakeLength = 12;
static_assert(kHandshakeText.size() == kHandshakeLength);

// First 48 bytes of every firmware image for the camera: maker, brand line,
// camera model. None of the bytes may be 0.
inline constexpr std::string_view kFirmwareBanner =
    "Velmora Optical Works/TQ Line/Tarq Model 101 FW ";
inline constexpr std::size_t kFirmwareBannerLength = 48;
static_assert(kFirmwareBanner.size() == kFirmwareBannerLength);

// The sensor mosaic every picture is cut from.
inline constexpr uint16_t kSensorWidth = 768;
inline constexpr uint16_t kSensorHeight = 512;

// Reply sizes of the commands that read a record.
inline constexpr size_t kStatusReplySize = 113;
inline constexpr size_t kPictureInfoReplySize = 256;  // a picture in memory
inline constexpr size_t kCardInfoReplySize = 1280;    // a picture on the card
inline constexpr size_t kThumbnailReplySize = 3072;
inline constexpr size_t kColorMatrixReplySize = 100;
inline constexpr size_t kRawPreviewSize = 34816;
inline constexpr size_t kFirmwareBlockSize = 256;

// The three compression tables in one reply, by quality code 0..2.
inline constexpr size_t kCompressionTablesReplySize = 524;
inline constexpr std::array<size_t, 3> kTableOffsetOfQuality = {350, 176, 2};

// How many times a packet or block is sent before giving up, outside the
// connection set-up.
inline constexpr int16_t kNormalRetries = 3;

}  // namespace velmora::tarq
