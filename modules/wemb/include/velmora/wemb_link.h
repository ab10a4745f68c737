// The Wemb camera's link layer: control bytes, the inverted-sum checksum,
// the ENQ/ACK command transaction and the reception of STX-framed data
// blocks. Every wait goes through the port's WaitForInput and clock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "velmora/serial_port.h"
#include "velmora/wemb_result.h"

namespace velmora {

inline constexpr uint8_t kWembEnq = 0x05;
inline constexpr uint8_t kWembAck = 0x06;
inline constexpr uint8_t kWembStartTransfer = 0x12;
inline constexpr uint8_t kWembNak = 0x15;
inline constexpr uint8_t kWembStx = 0x02;

// The port's read and write time-outs (device control block, 10 ms units)
// and the wait of every read.
inline constexpr uint16_t kWembTimeoutTicks = 750;
inline constexpr uint32_t kWembReadTimeoutMs = kWembTimeoutTicks * 10;

// Data blocks: STX, length high and low (0..512), data, trailer, checksum
// over the length bytes, the data and the trailer.
inline constexpr size_t kWembBlockDataLimit = 512;
inline constexpr size_t kWembBlockOverhead = 5;

// Sum of the bytes modulo 256 with all bits inverted.
uint8_t WembChecksum(std::span<const uint8_t> bytes);

// One byte within the read time-out: kNoAnswer when none came.
WembResult WembReadByte(SerialPort& port, uint8_t* byte);

// ENQ, ACK from the camera, the command bytes in one write, the camera's
// echo of their checksum, ACK (or NAK and kWrongEcho when it differs).
WembResult WembTransaction(SerialPort& port, std::span<const uint8_t> command);

// Sends the start-transfer byte and receives data blocks into `destination`
// (its size is the expected size E) until the empty block, answering each
// good block with ACK and a bad one with NAK, four reads per block. Calls
// `progress` (if any) after each block; once it answers false the rest of
// the transfer is still read and acknowledged, so that the camera stays in
// step, and the result is kCancelled. *received is the byte count.
WembResult WembReceive(SerialPort& port, std::span<uint8_t> destination,
                       const WembProgress& progress, size_t* received);

}  // namespace velmora
