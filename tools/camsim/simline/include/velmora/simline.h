// The simulator's end of a serial line to the host. A camera simulator
// serves either a virtual line (a Unix stream socket; the host opens
// "sim:PATH") or a pseudo-terminal (the host opens the slave device), and
// talks to the host through the same SimLine in both cases.
//
// On the virtual line the simulator sees, in line order with the data,
// everything a real UART would show the camera: the host's bit rate, line
// control, break on and off, DTR and RTS, and its flushes. A pseudo-terminal
// carries data only; there the host's rate is read from the terminal's
// settings (both rates are the terminal's current one) and no events arrive.
//
// No hidden threads: a SimLine does its work inside the calls made on it,
// and is used by one thread at a time.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

namespace velmora {

struct SimLineOptions {
    // Bytes travel no faster than the line allows: 10 bits per byte at the
    // rate of the sending end.
    bool timing = false;
    // Bytes sent while the host's rate and the camera's rate differ arrive
    // as a UART at the other rate would sample them.
    bool garbleOnRateMismatch = false;
    // The camera's rate at the start (SimLine::SetCameraRate changes it).
    uint32_t cameraRate = 9600;
    // The highest rate the host's port reports (virtual line only); 0 makes
    // the host probe, as on a port whose driver does not tell.
    uint32_t highestRate = 230400;
};

enum class SimLineEventKind : uint8_t {
    kBitRate,      // bitRate
    kLineControl,  // dataBits, parity (0 none), stopBits (0 one)
    kBreakOn,
    kBreakOff,
    kModemLines,   // modemLines: the lines now raised (kSimLineDtr, kSimLineRts)
    kFlushInput,   // the host discarded its receive queue
    kFlushOutput,  // the host discarded bytes not yet sent; they never arrive
};

constexpr uint8_t kSimLineDtr = 0x01;
constexpr uint8_t kSimLineRts = 0x02;

struct SimLineEvent {
    SimLineEventKind kind = SimLineEventKind::kBitRate;
    uint32_t bitRate = 0;
    uint8_t dataBits = 0;
    uint8_t parity = 0;
    uint8_t stopBits = 0;
    uint8_t modemLines = 0;
};

enum class SimLineStatus : uint8_t {
    kOk,
    kTimedOut,
    kEvent,       // a control event came next in the line (see Read)
    kHostClosed,  // the host closed its port (virtual line)
    kError,       // see LastError()
};

const char* SimLineStatusText(SimLineStatus status);
const char* SimLineEventText(SimLineEventKind kind);

class SimLine {
  public:
    virtual ~SimLine() = default;

    // Reads `count` data bytes, waiting up to `timeoutMs` for them. Stops
    // early when the next thing in the line is a control event: then
    // `*event` holds it (it is taken) and the result is kEvent; the bytes
    // before it are in `buffer`. `*got` always tells how many bytes came.
    // kTimedOut leaves the bytes that did come in `buffer`. A `count` of 0
    // waits for a control event that comes before any further data.
    virtual SimLineStatus Read(uint8_t* buffer, size_t count, uint32_t timeoutMs, size_t* got,
                               SimLineEvent* event) = 0;
    // Sends bytes to the host; with timing it returns once they are on the
    // line.
    virtual SimLineStatus Send(const uint8_t* bytes, size_t count) = 0;
    // Data bytes that have arrived and are not read yet (up to the next event).
    virtual size_t Queued() = 0;

    // The camera's own UART rate.
    virtual void SetCameraRate(uint32_t bitsPerSecond) = 0;
    virtual uint32_t CameraRate() const = 0;
    // The host's rate where Read has got to: the rate the bytes read last
    // were sent at (events taken by Read move it). 0 if unknown.
    virtual uint32_t HostRate() = 0;
    // The host's rate now, as far as the line has carried it, also past
    // bytes and events not read yet: what the simulator's bytes meet.
    virtual uint32_t LatestHostRate() = 0;
    // Break and modem lines where Read has got to.
    virtual bool HostBreak() = 0;
    virtual uint8_t HostModemLines() = 0;

    virtual const std::string& LastError() const = 0;
};

class SimLineServer {
  public:
    virtual ~SimLineServer() = default;

    // Listens on a Unix stream socket at `socketPath` (a stale socket there
    // is replaced; any other file is refused). Null on failure, *error says why.
    static std::unique_ptr<SimLineServer> ListenSocket(const std::string& socketPath,
                                                       const SimLineOptions& options,
                                                       std::string* error);
    // Creates a pseudo-terminal; the host opens HostDevice().
    static std::unique_ptr<SimLineServer> OpenPseudoTerminal(const SimLineOptions& options,
                                                             std::string* error);

    // The name the host opens: "sim:PATH" or the slave device path.
    virtual const std::string& HostDevice() const = 0;
    // Waits up to `timeoutMs` for the host to connect (a pseudo-terminal is
    // connected at once). One line at a time; the server outlives its lines.
    // kOk with *line set, kTimedOut, or kError (LastError()).
    virtual SimLineStatus Accept(uint32_t timeoutMs, std::unique_ptr<SimLine>* line) = 0;
    virtual const std::string& LastError() const = 0;
};

}  // namespace velmora
