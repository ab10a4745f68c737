// Facts of the Zolk camera protocol, shared by the SDK's Zolk back end and
// the camera simulator so that both sides always agree.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace velmora::zolk {

// Framing bytes: ESC starts every command; the handshakes use the others.
inline constexpr uint8_t kEsc = 0x1B;
inline constexpr uint8_t kAck = 0x06;
inline constexpr uint8_t kNak = 0x15;
inline constexpr uint8_t kEot = 0x04;
inline constexpr uint8_t kCan = 0x18;

// The line after open and after every reset.
inline constexpr uint32_t kResetRate = 9600;
inline constexpr uint32_t kResetBlockSize = 16;

// Block sizes of the O command, by index (check byte included).
inline constexpr std::array<uint32_t, 9> kBlockSizes = {16, 32, 64, 128, 256, 377, 497, 512, 1024};

// The camera configuration (W command, 15 bytes); byte 13 turns on the
// acknowledge mode, in which the camera confirms commands.
inline constexpr size_t kConfigBytes = 15;
inline constexpr size_t kAckModeByte = 13;

// Answer lengths.
inline constexpr size_t kStatusAnswerSize = 127;  // the S family
inline constexpr size_t kPictureHeaderSize = 127;
inline constexpr size_t kShortStatusSize = 15;
inline constexpr size_t kColorMatrixAnswerSize = 101;
inline constexpr size_t kTableAnswerSize = 174;
inline constexpr size_t kRawThumbnailSize = 3072;

// The program code the status reports while the loader runs.
inline constexpr uint16_t kLoaderProgramCode = 40;
// The firmware image the D command sends, cut at fixed positions into
// blocks of 127 data bytes and a check byte: a single byte at 16510, the
// rest from 41022 in the last block.
inline constexpr size_t kFirmwareImageSize = 41087;
inline constexpr size_t kFirmwareBlockData = 127;
inline constexpr size_t kFirmwareSingleBytePosition = 16510;
inline constexpr size_t kFirmwareLastBlockPosition = 41022;

// Image bytes carried by the block that starts at `position`.
constexpr size_t FirmwareBlockBytes(size_t position) {
    if (position == kFirmwareSingleBytePosition) return 1;
    if (position >= kFirmwareLastBlockPosition) return kFirmwareImageSize - position;
    return kFirmwareBlockData;
}

// The sensor mosaic every picture is cut from.
inline constexpr uint16_t kSensorWidth = 768;
inline constexpr uint16_t kSensorHeight = 512;

}  // namespace velmora::zolk
