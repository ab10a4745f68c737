// The Tarq back end's state of one open camera, hung on the camera record,
// and the last status reply it keeps.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "native_file.h"
#include "tarq.h"
#include "tarq_link.h"
#include "tarq_protocol_constants.h"
#include "tarqip.h"

namespace velmora::tarq {

inline constexpr uint8_t kCardInsertedFlag = 0x80;

// The status reply of command 0x7F, read as numbers (high byte first).
struct TarqStatus {
    std::array<uint8_t, kStatusReplySize> bytes{};

    uint16_t Word(int offset) const {
        return static_cast<uint16_t>(bytes[offset] << 8 | bytes[offset + 1]);
    }
    int32_t ClockValue() const {
        return static_cast<int32_t>(static_cast<uint32_t>(Word(12)) << 16 | Word(14));
    }
    uint8_t Battery() const { return bytes[8]; }
    uint8_t CameraState() const { return bytes[9]; }
    uint8_t Quality() const { return bytes[19]; }
    uint8_t ExposureReading() const { return bytes[22]; }
    uint8_t Flags() const { return bytes[30]; }
    // Bytes 31 (low) and 32 (high).
    uint16_t MemoryWord() const { return static_cast<uint16_t>(bytes[32] << 8 | bytes[31]); }
    uint16_t MemoryCount() const { return Word(34); }
    uint16_t MemoryCounter(int i) const { return Word(36 + 2 * i); }
    uint16_t MemoryLeft(int quality) const { return Word(42 + 2 * quality); }
    uint16_t CardCount() const { return Word(50); }
    uint16_t CardCounter(int i) const { return Word(52 + 2 * i); }
    uint16_t CardLeft(int quality) const { return Word(58 + 2 * quality); }
    const uint8_t* CardLabel() const { return &bytes[67]; }  // 11 characters
    const uint8_t* Owner() const { return &bytes[80]; }      // 32 characters
};

struct TarqState {
    std::unique_ptr<TarqLink> link;  // null without a camera connection
    std::unique_ptr<IpContext> context;
    std::unique_ptr<IpImageLayout> layout;
    std::unique_ptr<KxImageProcessing> settings;
    uint32_t nativeFlag = 0;
    int currentSpeed = 0;
    int bestSpeed = 0;
    uint32_t compressedOffset = 0;
    uint32_t compressedLength = 0;  // bytes of compressed data there
    uint8_t cardFlags = 0;
    TarqStatus status;
    std::array<uint8_t, kNativeTableSize> compressionTable{};

    bool CardInserted() const { return (cardFlags & kCardInsertedFlag) != 0; }
    // Pictures that still fit at the current quality (card when inserted);
    // -1 when the quality code has no count.
    int RemainingAtQuality() const;
};

// The state hung on a camera record by the Tarq back end.
inline TarqState* StateOf(const KxCamera& camera) {
    return static_cast<TarqState*>(camera.backend);
}

}  // namespace velmora::tarq
