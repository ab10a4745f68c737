/*
 * Speaks the camera's byte protocol over a TarqLink. A caller builds a packet with MakePacket,
 * adds its parameters and passes it to TarqIssueCommand; the block functions then move data in
 * either direction, and TarqWaitCompletion reads the closing byte. These exchanges share the
 * link's transmit and receive buffers and their lengths, so one must finish before the next
 * starts, and received bytes must be copied out before another read. Repeats are bounded, by the
 * link's retry count when sending and by allowances for each block when receiving.
 */
#include "tarq_protocol.h"

#include <algorithm>
#include <cstring>

#include "tarq_protocol_constants.h"

namespace velmora::tarq {
namespace {

constexpr uint8_t kPacketEnd = 0x1A;
constexpr uint8_t kSendMore = 0x00;
constexpr uint8_t kSendLast = 0x80;
constexpr uint32_t kHandshakeCloseWaitMs = 20;

// Sets `byte` only on success and overwrites the start of the link's receive buffer.
TarqResult ReadOneByte(TarqLink& link, uint32_t timeoutMs, uint8_t* byte) {
    link.receiveCount = 1;
    const TarqResult result = TarqLinkRead(link, timeoutMs);
    if (result == kTarqOk) *byte = link.receive[0];
    return result;
}

// A retry count of zero or less still allows one attempt.
int Attempts(const TarqLink& link) {
    return std::max<int>(link.retryCount, 1);
}

// Sends the prepared transmit buffer until the camera takes it.
TarqResult SendBlockAttempts(TarqLink& link) {
    for (int attempt = 0; attempt < Attempts(link); ++attempt) {
        const TarqResult written = TarqLinkWrite(link, kWriteWaitMs);
        if (written != kTarqOk) return written;
        uint8_t answer = 0;
        if (ReadOneByte(link, kAckTimeoutMs, &answer) != kTarqOk) return kTarqTimeout;
        if (answer == kBlockGood) return kTarqOk;
        if (answer == kBusy) return kTarqBusy;
        // Only kBlockAgain leads to another attempt. Silence or an unknown answer ends the sending
        // here, while TarqIssueCommand tries again in those cases.
        if (answer != kBlockAgain) return kTarqTimeout;
    }
    return kTarqRefused;
}

}  // namespace

// The opcode comes first and the end mark at byte 7; parameters go in from byte 2, and unused
// bytes stay zero.
CommandPacket MakePacket(uint8_t opcode) {
    CommandPacket packet{};
    packet[0] = opcode;
    packet[7] = kPacketEnd;
    return packet;
}

void PutParameter8(CommandPacket& packet, uint8_t value) {
    packet[2] = value;
}

void PutParameter16(CommandPacket& packet, uint16_t value) {
    packet[2] = static_cast<uint8_t>(value >> 8);
    packet[3] = static_cast<uint8_t>(value);
}

// High bytes go first: 756 and 504 become 02 F4 01 F8 in bytes 2 to 5.
void PutParameters16(CommandPacket& packet, uint16_t first, uint16_t second) {
    PutParameter16(packet, first);
    packet[4] = static_cast<uint8_t>(second >> 8);
    packet[5] = static_cast<uint8_t>(second);
}

// Uses the same bytes 2 to 5 as the 16-bit forms, so a packet can carry only one kind. The shifts
// 24, 16, 8 and 0 put the high byte first.
void PutParameter32(CommandPacket& packet, uint32_t value) {
    for (int i = 0; i < 4; ++i) packet[2 + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// The bytes 5A and 0F give 55; an empty range gives 0.
uint8_t XorChecksum(const uint8_t* data, uint32_t length) {
    uint8_t sum = 0;
    for (uint32_t i = 0; i < length; ++i) sum ^= data[i];
    return sum;
}

TarqResult TarqIssueCommand(TarqLink& link, const CommandPacket& packet) {
    // Drops leftovers of an earlier exchange, so that an old byte is not taken for the answer to
    // this command.
    TarqLinkFlush(link, FlushWhich::kBoth);
    std::memcpy(link.transmit.get(), packet.data(), packet.size());
    for (int attempt = 0; attempt < Attempts(link); ++attempt) {
        link.transmitLength = packet.size();
        const TarqResult written = TarqLinkWrite(link, kWriteWaitMs);
        if (written != kTarqOk) return written;
        uint8_t answer = 0;
        // Silence, like an unknown byte, sends the packet again; a refusal or a busy answer is
        // final.
        if (ReadOneByte(link, kAckTimeoutMs, &answer) != kTarqOk) continue;
        if (answer == kAccepted) return kTarqOk;
        if (answer == kRefused) return kTarqRefused;
        if (answer == kBusy) return kTarqBusy;
    }
    return kTarqTimeout;
}

TarqResult TarqWaitCompletion(TarqLink& link, uint32_t timeoutMs) {
    uint8_t answer = 0;
    const TarqResult result = ReadOneByte(link, timeoutMs, &answer);
    if (result != kTarqOk) return result;
    return answer == kCompletedOk ? kTarqOk : kTarqFailed;
}

TarqResult TarqSendBlocks(TarqLink& link, const uint8_t* data, uint32_t length,
                          uint16_t blockSize) {
    // A block needs a control byte, at least one data byte and a checksum, and must fit the
    // transmit buffer.
    if (blockSize < 3 || blockSize > kTransmitBufferSize) return kTarqInvalid;
    const uint32_t pieceSize = blockSize - 2u;
    uint32_t sent = 0;
    // The body runs at least once, so a length of 0 still sends one zero-filled block marked as
    // last. With a block size of 10, 20 bytes go out as 8, 8 and 4, the last padded with four
    // zeros.
    do {
        const uint32_t piece = std::min(pieceSize, length - sent);
        uint8_t* block = link.transmit.get();
        block[0] = sent + piece >= length ? kSendLast : kSendMore;
        std::memset(block + 1, 0, pieceSize);
        if (piece > 0) std::memcpy(block + 1, data + sent, piece);
        // Covers the padding too, but not the control byte.
        block[blockSize - 1] = XorChecksum(block + 1, pieceSize);
        link.transmitLength = blockSize;
        const TarqResult result = SendBlockAttempts(link);
        if (result != kTarqOk) return result;
        sent += piece;
    } while (sent < length);
    return kTarqOk;
}

// Has no control byte: exactly kRawBlockData bytes from `data`, then their checksum.
TarqResult TarqSendRawBlock(TarqLink& link, const uint8_t* data) {
    std::memcpy(link.transmit.get(), data, kRawBlockData);
    link.transmit[kRawBlockData] = XorChecksum(data, kRawBlockData);
    link.transmitLength = kRawBlockData + 1;
    return SendBlockAttempts(link);
}

TarqResult TarqReceiveBlocks(TarqLink& link, uint8_t* destination, uint32_t length,
                             uint16_t blockSize, uint8_t lastControl) {
    if (blockSize < 2 || blockSize > kReceiveBufferSize) return kTarqInvalid;
    const uint32_t pieceSize = blockSize - 1u;
    uint32_t received = 0;
    do {
        const uint32_t piece = std::min(pieceSize, length - received);
        const uint8_t control = received + piece >= length ? lastControl : kPieceMore;
        // Both allowances start afresh with each block, so errors in one block do not use up those
        // of the next.
        int timeoutsLeft = kBlockTimeoutAllowance;
        int checksumsLeft = kBlockChecksumAllowance;
        for (;;) {
            // A full block is read even for a short last piece; only `piece` bytes of it reach the
            // destination.
            link.receiveCount = blockSize;
            if (TarqLinkRead(link, kBlockTimeoutMs) != kTarqOk) {
                TarqLinkDrain(link);
                // The count is tested before it drops, so an allowance of 2 permits two repeats
                // and the third timeout gives up.
                if (timeoutsLeft-- == 0) return kTarqTimeout;
                TarqLinkDrain(link);
                TarqLinkPutControl(link, kBlockAgain);
                continue;
            }
            const uint8_t* block = link.receive.get();
            // Copied before the checksum is known. A repeat overwrites a bad block, but after
            // kTarqChecksum the destination holds data that failed the test.
            std::memcpy(destination + received, block, piece);
            link.checksum = XorChecksum(block, pieceSize);
            // An abort answers the block with the stop control whatever its checksum, and no
            // completion byte is awaited.
            if (control == kPieceAbort) return TarqLinkPutControl(link, kAbortTransfer);
            if (link.checksum == block[pieceSize]) break;
            if (checksumsLeft-- == 0) return kTarqChecksum;
            TarqLinkDrain(link);
            TarqLinkPutControl(link, kBlockAgain);
        }
        const TarqResult acknowledged = TarqLinkPutControl(link, kBlockGood);
        if (acknowledged != kTarqOk) return acknowledged;
        if (control == kPieceLast) return TarqWaitCompletion(link, kBlockTimeoutMs);
        received += piece;
    } while (received < length);
    return kTarqOk;
}

// The camera must send the same text back; anything else counts as refused. The answer kAccepted
// closes the exchange, followed by a 20 ms wait before the caller goes on.
TarqResult TarqHandshake(TarqLink& link, const uint8_t* text) {
    TarqLinkFlush(link, FlushWhich::kBoth);
    std::memcpy(link.transmit.get(), text, kHandshakeLength);
    link.transmitLength = kHandshakeLength;
    const TarqResult written = TarqLinkWrite(link, kWriteWaitMs);
    if (written != kTarqOk) return written;
    link.receiveCount = kHandshakeLength;
    const TarqResult read = TarqLinkRead(link, kHandshakeTimeoutMs);
    if (read != kTarqOk) return read;
    if (std::memcmp(link.receive.get(), text, kHandshakeLength) != 0) return kTarqRefused;
    const TarqResult sent = TarqLinkPutControl(link, kAccepted);
    link.Sleep(kHandshakeCloseWaitMs);
    return sent;
}

}  // namespace velmora::tarq
