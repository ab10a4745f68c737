// Fixed texts of the Tarq camera protocol, shared by the SDK's Tarq back end
// and the camera simulator so that both sides always agree.
#ifndef TARQ_PROTOCOL_CONSTANTS_H
#define TARQ_PROTOCOL_CONSTANTS_H

#include <cstddef>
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

}  // namespace velmora::tarq

#endif
