// Serial port services of the host: one method per service the camera links
// use, with the effects the links rely on. Implementations: a real terminal
// device (termios), the simulators' virtual line ("sim:SOCKET"), and scripted
// ports in tests. Every call returns 0 or a non-zero error; the links treat
// any non-zero result as a device error, and `LastErrno()` is kept for
// messages.
//
// Reads say how long they may wait: ReadAvailable never waits, ReadFor waits
// up to the time-out it is given. The control block's read fields are kept
// for those who query them; no read follows them.
//
// No call may run at the same time as another on one port: none of the
// implementations locks (the virtual line's queries take in what the
// simulator sent, as its reads do). A link owns its port and calls it from
// the one thread that runs the camera operation; a cancel reaches the link
// as a flag it reads between steps, never as a call on the port.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "velmora/clock.h"
#include "velmora/os_types.h"

namespace velmora {

// Device control block (query 0x73, set 0x53): the 11 bytes of the host.
#pragma pack(push, 1)
struct SerialDcb {
    uint16_t writeTimeout;  // 10 ms units
    uint16_t readTimeout;   // 10 ms units
    uint8_t handshakeFlags;
    uint8_t flowReplaceFlags;
    uint8_t timeoutFlags;  // bit 0: no write time-out
    uint8_t errorReplacementChar;
    uint8_t breakReplacementChar;
    uint8_t xonChar;
    uint8_t xoffChar;
};
#pragma pack(pop)
static_assert(sizeof(SerialDcb) == 11);

// Extended bit-rate query (0x63). `highest` is 0 where the driver does not
// tell; callers then probe.
struct SerialBitRates {
    uint32_t current;
    uint32_t lowest;
    uint32_t highest;
};

struct SerialQueue {
    uint16_t count;  // bytes waiting
    uint16_t size;   // queue capacity
};

constexpr uint8_t kSerialStatusImmediatePending = 0x40;  // query 0x64
constexpr uint8_t kSerialModemDtr = 0x01;
constexpr uint8_t kSerialModemRts = 0x02;

// The control block and the last errno are kept here for every
// implementation; each implements the device's own calls.
class SerialPort {
  public:
    virtual ~SerialPort() = default;

    // Takes up to `count` bytes of what has arrived, at once.
    virtual APIRET ReadAvailable(void* buffer, ULONG count, ULONG* actual) = 0;
    // Waits until `count` bytes have arrived or `timeoutMs` has passed on the
    // port's clock, then takes up to `count`: fewer only at the time-out.
    APIRET ReadFor(void* buffer, ULONG count, ULONG timeoutMs, ULONG* actual);
    // Queues all bytes (or reports how many were taken before the write
    // time-out).
    virtual APIRET Write(const void* buffer, ULONG count, ULONG* actual) = 0;

    // 0x41 (16-bit rates 9600..57600) and 0x43 (also 115200, 230400). An
    // unsupported rate fails and the old rate stays.
    virtual APIRET SetBitRate(uint32_t bitsPerSecond) = 0;
    // 0x42: data bits, parity (0 none), stop bits (0 one).
    virtual APIRET SetLineControl(uint8_t dataBits, uint8_t parity, uint8_t stopBits) = 0;
    // 0x44: the byte goes out ahead of anything queued.
    virtual APIRET TransmitImmediate(uint8_t byte) = 0;
    // 0x4B on, 0x45 off.
    virtual APIRET SetBreak(bool on) = 0;
    // 0x46: lines in `onMask` raised, in `offMask` dropped (kSerialModem…).
    // An off-mask with other bits set is the host's form, whose 0 bits drop
    // lines (0xFD: RTS off).
    virtual APIRET SetModemLines(uint8_t onMask, uint8_t offMask) = 0;
    virtual APIRET QueryDcb(SerialDcb* dcb);
    virtual APIRET SetDcb(const SerialDcb& dcb);
    virtual APIRET QueryBitRates(SerialBitRates* rates) = 0;
    // 0x64: bit 0x40 while a byte waits for immediate transmission.
    virtual APIRET QueryComStatus(uint8_t* status) = 0;
    virtual APIRET QueryReceiveQueue(SerialQueue* queue) = 0;   // 0x68
    virtual APIRET QueryTransmitQueue(SerialQueue* queue) = 0;  // 0x69
    virtual APIRET FlushInput() = 0;                            // category 11, 1
    virtual APIRET FlushOutput() = 0;                           // category 11, 2

    // Waits until at least `count` bytes are queued for reading or
    // `timeoutMs` has passed on the port's clock, without spinning. Returns 0
    // in both cases; `queued` tells which.
    virtual APIRET WaitForInput(ULONG count, ULONG timeoutMs, ULONG* queued) = 0;

    // The clock this port measures time-outs on (the system clock, or a
    // test's virtual clock).
    virtual Clock& PortClock() = 0;
    // errno of the last failing host call, 0 if none.
    virtual int LastErrno() const { return lastErrno_; }

  protected:
    SerialPort();
    // The control block as last set (write time-outs follow it).
    const SerialDcb& ControlBlock() const { return dcb_; }
    // Notes a failing host call's errno and answers the port's error code.
    APIRET FailWithErrno(int error);

  private:
    SerialDcb dcb_;
    int lastErrno_ = 0;
};

// Opens "COM1".."COM4" (mapped through VELMORA_COMn, else /dev/ttyS0..3), a
// device path, or "sim:SOCKET". Never creates a file; refuses paths that are
// not terminal devices. On failure returns null and sets *error (and errno).
std::unique_ptr<SerialPort> SerialOpen(const std::string& name, APIRET* error);

// The device path "COMn" maps to (the environment's VELMORA_COMn, else
// /dev/ttyS(n-1)); other names are returned unchanged.
std::string SerialResolvePortName(const std::string& name);

}  // namespace velmora
