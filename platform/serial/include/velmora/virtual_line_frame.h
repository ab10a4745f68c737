// Wire format of the virtual serial line ("sim:SOCKET"): a Unix stream socket
// between a host serial port and a camera simulator. Everything the camera
// could observe of a real UART travels in one ordered stream of frames:
//
//   type (1 byte) | payload length (2 bytes, little-endian) | payload
//
// Receivers skip frames of unknown type, so later versions can add kinds.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace velmora {

enum class LineFrameType : uint8_t {
    kData = 0x01,         // both ways: line bytes, 1..kLineFrameMaxPayload
    kBitRate = 0x02,      // host: 4 bytes, bit/s, little-endian
    kLineControl = 0x03,  // host: data bits, parity (0 none), stop bits (0 one)
    kBreakOn = 0x04,      // host: no payload
    kBreakOff = 0x05,     // host: no payload
    kModemLines = 0x06,   // host: 1 byte, lines now raised (kSerialModemDtr|Rts)
    kFlushInput = 0x07,   // host: it discarded its receive queue
    kFlushOutput = 0x08,  // host: it discarded bytes not yet on the line
    kHello = 0x10,        // simulator, first frame: version, highest bit/s (4 bytes)
};

constexpr uint8_t kLineProtocolVersion = 1;
constexpr size_t kLineFrameHeaderSize = 3;
constexpr size_t kLineFrameMaxPayload = 4096;
// The state both ends assume when the host connects.
constexpr uint32_t kLineInitialBitRate = 9600;

struct LineFrame {
    LineFrameType type;
    std::vector<uint8_t> payload;
};

// Appends one frame to `out`; payloads longer than kLineFrameMaxPayload are
// a caller's fault and are cut.
void AppendLineFrame(std::vector<uint8_t>& out, LineFrameType type, const uint8_t* payload,
                     size_t size);
void AppendLineFrameU32(std::vector<uint8_t>& out, LineFrameType type, uint32_t value);
uint32_t LineFrameU32(const std::vector<uint8_t>& payload, size_t offset);

// Splits a byte stream into frames, whatever the pieces it arrives in.
class LineFrameDecoder {
  public:
    void Feed(const uint8_t* bytes, size_t size);
    // Takes the next complete frame. False when none is complete yet, or the
    // stream is broken (a length above the maximum): see Broken().
    bool Next(LineFrame* frame);
    bool Broken() const { return broken_; }

  private:
    std::vector<uint8_t> pending_;
    size_t start_ = 0;
    bool broken_ = false;
};

}  // namespace velmora
