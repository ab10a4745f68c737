// Building blocks of the Tarq command protocol over a TarqLink: command
// packets with their acknowledgement, the completion byte, checksummed data
// blocks in both directions, raw firmware blocks and the boot handshake.
#pragma once

#include <array>
#include <cstdint>

#include "tarq_link.h"

namespace velmora::tarq {

// Control bytes.
inline constexpr uint8_t kAccepted = 0xD1;  // also closes the boot handshake
inline constexpr uint8_t kRefused = 0xE1;
inline constexpr uint8_t kBusy = 0x10;
inline constexpr uint8_t kBlockGood = 0xD2;
inline constexpr uint8_t kBlockAgain = 0xE3;
inline constexpr uint8_t kAbortTransfer = 0xE4;
inline constexpr uint8_t kCompletedOk = 0x00;

// Control values of a received piece: more follow, last (completion byte
// follows), or abort (answered with kAbortTransfer).
inline constexpr uint8_t kPieceMore = 0x00;
inline constexpr uint8_t kPieceLast = 0x80;
inline constexpr uint8_t kPieceAbort = 0xFF;

inline constexpr uint32_t kAckTimeoutMs = 3000;
inline constexpr uint32_t kBlockTimeoutMs = 3000;
inline constexpr uint32_t kHandshakeTimeoutMs = 2000;
inline constexpr uint32_t kWriteWaitMs = 200;
inline constexpr int kBlockTimeoutAllowance = 5;
inline constexpr int kBlockChecksumAllowance = 3;
inline constexpr uint16_t kRawBlockData = 256;

using CommandPacket = std::array<uint8_t, 8>;

// A packet with all bytes 0 but the opcode and the end mark 0x1A.
CommandPacket MakePacket(uint8_t opcode);
void PutParameter8(CommandPacket& packet, uint8_t value);
void PutParameter16(CommandPacket& packet, uint16_t value);
void PutParameters16(CommandPacket& packet, uint16_t first, uint16_t second);
void PutParameter32(CommandPacket& packet, uint32_t value);

uint8_t XorChecksum(const uint8_t* data, uint32_t length);

TarqResult TarqIssueCommand(TarqLink& link, const CommandPacket& packet);
TarqResult TarqWaitCompletion(TarqLink& link, uint32_t timeoutMs);
// `blockSize` must fit the transmit buffer and be at least 3.
TarqResult TarqSendBlocks(TarqLink& link, const uint8_t* data, uint32_t length, uint16_t blockSize);
TarqResult TarqSendRawBlock(TarqLink& link, const uint8_t* data);
// `lastControl` is kPieceLast normally, kPieceAbort to stop the camera.
TarqResult TarqReceiveBlocks(TarqLink& link, uint8_t* destination, uint32_t length,
                             uint16_t blockSize, uint8_t lastControl);
TarqResult TarqHandshake(TarqLink& link, const uint8_t* text);

}  // namespace velmora::tarq
