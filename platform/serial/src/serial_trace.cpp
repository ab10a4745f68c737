/*
 * Wraps an open port in an object that forwards calls and records them as text lines in an
 * append-only file. TraceSerialPort reads the environment, opens the file and hands back either
 * the port as it was or the wrapper. A wrapped call goes to the inner port first; its result then
 * decides what is written and is returned unchanged. Failed trace writes are dropped, so they
 * never show up as a port error.
 */
#include "velmora/serial_trace.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <mutex>
#include <span>

namespace velmora {
namespace {

// One trace file, appended to in whole lines so that ports and processes
// writing the same file do not cut into each other's lines.
class TraceFile {
  public:
    // Null means the file could not be opened, and the caller falls back to the untraced port.
    // Otherwise the descriptor is closed when the last shared_ptr goes.
    static std::shared_ptr<TraceFile> Open(const std::string& path) {
        const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
        if (fd < 0) {
            // One report per process, whatever the path: later failures return null silently.
            // errno is saved before other calls can overwrite it.
            static std::once_flag reported;
            const int error = errno;
            std::call_once(reported, [&] {
                std::fprintf(stderr, "velmora: cannot write the serial trace %s: %s\n",
                             path.c_str(), std::strerror(error));
            });
            return nullptr;
        }
        return std::shared_ptr<TraceFile>(new TraceFile(fd));
    }
    ~TraceFile() { ::close(fd_); }
    TraceFile(const TraceFile&) = delete;
    TraceFile& operator=(const TraceFile&) = delete;

    // The stamp is taken before the lock, so lines from two threads can land slightly out of time
    // order. mutex_ covers only threads sharing this object; TraceSerialPort opens a separate one
    // per port, and between those O_APPEND places each write at the end of the file.
    void Line(const std::string& port, const std::string& event) {
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        char stamp[32];
        // Nanoseconds are cut to microseconds and zero-padded: 4233000 ns gives .004233, where an
        // unpadded number would read as .4233.
        std::snprintf(stamp, sizeof stamp, "%lld.%06ld ", static_cast<long long>(now.tv_sec),
                      now.tv_nsec / 1000);
        const std::string line = stamp + port + " " + event + "\n";
        std::lock_guard<std::mutex> lock(mutex_);
        size_t done = 0;
        while (done < line.size()) {
            const ssize_t n = ::write(fd_, line.data() + done, line.size() - done);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) return;  // a trace never stops the line
            done += static_cast<size_t>(n);
        }
    }

  private:
    explicit TraceFile(int fd) : fd_(fd) {}
    int fd_;
    std::mutex mutex_;
};

// "8 | 1b 53 | .S": the count, the bytes in hex, and as text.
std::string Bytes(std::span<const uint8_t> bytes) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string hex;
    std::string text;
    hex.reserve(3 * bytes.size());
    text.reserve(bytes.size());
    for (uint8_t b : bytes) {
        if (!hex.empty()) hex += ' ';
        hex += kHex[b >> 4];
        hex += kHex[b & 0x0F];
        // Control bytes, line breaks among them, and bytes from 0x7F up become dots, so one event
        // stays on one line: 1b 53 0a gives ".S.".
        text += b >= 0x20 && b < 0x7F ? static_cast<char>(b) : '.';
    }
    return std::to_string(bytes.size()) + " | " + hex + " | " + text;
}

std::string Hex8(uint8_t value) {
    char text[8];
    std::snprintf(text, sizeof text, "0x%02x", value);
    return text;
}

// Empty on success, so callers can append it unconditionally; code 87 gives " failed (87)".
std::string Failure(APIRET rc) {
    return rc == 0 ? std::string() : " failed (" + std::to_string(rc) + ")";
}

// ReadFor is not overridden: the base version runs on this object and calls the overrides below,
// so a timed read is traced as its wait and its read. The control block and errno inherited from
// the base go unused, because those queries are forwarded to port_.
class TracingPort final : public SerialPort {
  public:
    TracingPort(std::unique_ptr<SerialPort> port, std::shared_ptr<TraceFile> file, std::string name)
        : port_(std::move(port)), file_(std::move(file)), name_(std::move(name)) {}
    ~TracingPort() override {
        // Closing the inner port first puts the stamp after the close has finished; file_ and
        // name_ are still alive for the note.
        port_.reset();
        Note("close");
    }

    void Note(const std::string& event) { file_->Line(name_, event); }

    APIRET ReadAvailable(void* buffer, ULONG count, ULONG* actual) override {
        const APIRET rc = port_->ReadAvailable(buffer, count, actual);
        if (rc != 0) {
            Note("read of " + std::to_string(count) + Failure(rc));
        } else if (*actual > 0) {
            // A successful read of nothing leaves no line, so polling an idle port does not fill
            // the file.
            Note("<- " + Bytes({static_cast<const uint8_t*>(buffer), *actual}));
        }
        return rc;
    }
    APIRET Write(const void* buffer, ULONG count, ULONG* actual) override {
        const APIRET rc = port_->Write(buffer, count, actual);
        // The whole request is shown, even on failure; if 3 of 8 bytes were accepted, the line
        // ends in " (3 taken)". The stamp is made after the call, so it includes any wait for
        // room.
        std::string line = "-> " + Bytes({static_cast<const uint8_t*>(buffer), count});
        if (rc == 0 && *actual < count) line += " (" + std::to_string(*actual) + " taken)";
        Note(line + Failure(rc));
        return rc;
    }
    APIRET SetBitRate(uint32_t bitsPerSecond) override {
        const APIRET rc = port_->SetBitRate(bitsPerSecond);
        Note("rate " + std::to_string(bitsPerSecond) + Failure(rc));
        return rc;
    }
    APIRET SetLineControl(uint8_t dataBits, uint8_t parity, uint8_t stopBits) override {
        const APIRET rc = port_->SetLineControl(dataBits, parity, stopBits);
        static constexpr char kParity[] = "NOEMS";
        static constexpr const char* kStop[] = {"1", "1.5", "2"};
        // Refused requests are traced too, so values outside the tables must print as ? rather
        // than index past them. 8, 0, 0 prints as 8N1 and 5, 0, 1 as 5N1.5.
        Note("line " + std::to_string(dataBits) + (parity < 5 ? kParity[parity] : '?') +
             (stopBits < 3 ? kStop[stopBits] : "?") + Failure(rc));
        return rc;
    }
    APIRET TransmitImmediate(uint8_t byte) override {
        const APIRET rc = port_->TransmitImmediate(byte);
        Note("=> " + Bytes({&byte, 1}) + Failure(rc));
        return rc;
    }
    APIRET SetBreak(bool on) override {
        const APIRET rc = port_->SetBreak(on);
        Note(std::string(on ? "break on" : "break off") + Failure(rc));
        return rc;
    }
    APIRET SetModemLines(uint8_t onMask, uint8_t offMask) override {
        const APIRET rc = port_->SetModemLines(onMask, offMask);
        Note("modem on " + Hex8(onMask) + " off " + Hex8(offMask) + Failure(rc));
        return rc;
    }
    APIRET QueryDcb(SerialDcb* dcb) override { return port_->QueryDcb(dcb); }
    APIRET SetDcb(const SerialDcb& dcb) override {
        const APIRET rc = port_->SetDcb(dcb);
        Note("control block: write time-out " + std::to_string(dcb.writeTimeout * 10) +
             " ms, read time-out " + std::to_string(dcb.readTimeout * 10) + " ms, flags " +
             Hex8(dcb.timeoutFlags) + ", handshake " + Hex8(dcb.handshakeFlags) + ", flow " +
             Hex8(dcb.flowReplaceFlags) + Failure(rc));
        return rc;
    }
    APIRET QueryBitRates(SerialBitRates* rates) override {
        const APIRET rc = port_->QueryBitRates(rates);
        if (rc != 0) {
            Note("bit rates" + Failure(rc));
        } else {
            Note("bit rates: current " + std::to_string(rates->current) + ", highest " +
                 std::to_string(rates->highest));
        }
        return rc;
    }
    // Queue and status queries are polled; only their failures are lines.
    APIRET QueryComStatus(uint8_t* status) override {
        return Quiet("status", port_->QueryComStatus(status));
    }
    APIRET QueryReceiveQueue(SerialQueue* queue) override {
        return Quiet("receive queue", port_->QueryReceiveQueue(queue));
    }
    APIRET QueryTransmitQueue(SerialQueue* queue) override {
        return Quiet("transmit queue", port_->QueryTransmitQueue(queue));
    }
    APIRET FlushInput() override {
        const APIRET rc = port_->FlushInput();
        Note("flush input" + Failure(rc));
        return rc;
    }
    APIRET FlushOutput() override {
        const APIRET rc = port_->FlushOutput();
        Note("flush output" + Failure(rc));
        return rc;
    }
    APIRET WaitForInput(ULONG count, ULONG timeoutMs, ULONG* queued) override {
        const APIRET rc = port_->WaitForInput(count, timeoutMs, queued);
        if (rc != 0) {
            Note("wait for " + std::to_string(count) + " byte(s)" + Failure(rc));
        } else if (*queued < count) {
            // A wait that succeeds with too few bytes has timed out. The time printed is the limit
            // asked for, not a measured one.
            Note("time-out: " + std::to_string(count) + " byte(s) wanted, " +
                 std::to_string(*queued) + " queued after " + std::to_string(timeoutMs) + " ms");
        }
        return rc;
    }
    Clock& PortClock() override { return port_->PortClock(); }
    int LastErrno() const override { return port_->LastErrno(); }

  private:
    APIRET Quiet(const char* what, APIRET rc) {
        if (rc != 0) Note(std::string(what) + Failure(rc));
        return rc;
    }

    std::unique_ptr<SerialPort> port_;
    std::shared_ptr<TraceFile> file_;
    std::string name_;
};

}  // namespace

std::unique_ptr<SerialPort> TraceSerialPort(std::unique_ptr<SerialPort> port,
                                            const std::string& name, const std::string& device) {
    const char* path = std::getenv(kSerialTraceVariable);
    // The variable is read at each call, so a change affects only ports opened afterwards; unset
    // and empty both mean off.
    if (port == nullptr || path == nullptr || *path == '\0') return port;
    std::shared_ptr<TraceFile> file = TraceFile::Open(path);
    if (file == nullptr) return port;
    auto traced = std::make_unique<TracingPort>(std::move(port), std::move(file), name);
    traced->Note("open " + device);
    return traced;
}

}  // namespace velmora
