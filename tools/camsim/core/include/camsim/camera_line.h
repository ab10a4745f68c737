// The camera's end of a serial line, independent of what carries it (the
// virtual line, a pseudo-terminal, or a scripted host in a unit test).
#pragma once

#include <cstdint>
#include <span>

namespace velmora::camsim {

struct LineInput {
    enum class Kind { Byte, Break, Timeout, Closed };
    Kind kind = Kind::Timeout;
    uint8_t byte = 0;
    // Rate the host sent the byte at; 0 when the transport cannot tell
    // (a pseudo-terminal), in which case the camera follows the protocol
    // logically and takes every byte as sent at its own rate.
    uint32_t hostRate = 0;
};

class CameraLine {
  public:
    virtual ~CameraLine() = default;
    // Waits at most `timeoutMs` for the next byte or line event.
    virtual LineInput Receive(uint32_t timeoutMs) = 0;
    // Sends bytes at the camera's current rate; false once the line is gone.
    virtual bool Send(std::span<const uint8_t> bytes) = 0;
    // The rate the camera's own receiver and transmitter run at.
    virtual void SetCameraRate(uint32_t bitsPerSecond) = 0;
    // Drops the line as a pulled cable would.
    virtual void Hangup() = 0;
};

}  // namespace velmora::camsim
