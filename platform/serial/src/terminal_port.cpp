#include "terminal_port.h"

#include <fcntl.h>
#include <linux/serial.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <string>

#include "port_lock.h"
#include "port_rules.h"
#include "serial_error.h"
#include "velmora/termios_rates.h"

namespace velmora {
namespace {

// The line discipline's buffer.
constexpr uint16_t kQueueSize = 4096;
// VMIN is one byte wide.
constexpr ULONG kMaxWakeCount = 255;
// Unix98 pseudo-terminal slaves: majors 136..143.
constexpr unsigned kPtySlaveMajorFirst = 136;
constexpr unsigned kPtySlaveMajorLast = 143;

bool IsPseudoTerminal(const struct stat& info) {
    const unsigned deviceMajor = major(info.st_rdev);
    return deviceMajor >= kPtySlaveMajorFirst && deviceMajor <= kPtySlaveMajorLast;
}

// True when sysfs names another class than tty for the device: opening some
// devices acts on its own (a watchdog starts), so they are not opened at all.
// Pseudo-terminal slaves are not in sysfs; they, and hosts without sysfs,
// are checked after the open.
bool SysfsNamesAnotherClass(const struct stat& info) {
    const std::string link = "/sys/dev/char/" + std::to_string(major(info.st_rdev)) + ":" +
                             std::to_string(minor(info.st_rdev)) + "/subsystem";
    char target[PATH_MAX];
    const ssize_t n = readlink(link.c_str(), target, sizeof target - 1);
    if (n <= 0) {
        return false;
    }
    const std::string subsystem(target, static_cast<size_t>(n));
    return subsystem.substr(subsystem.find_last_of('/') + 1) != "tty";
}

}  // namespace

std::unique_ptr<SerialPort> TerminalPort::Open(const std::string& path, APIRET* error) {
    auto refuse = [error](int cause) {
        errno = cause;
        *error = SerialErrorFromErrno(cause);
        return nullptr;
    };
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        return refuse(errno);
    }
    // Only character devices are opened at all: no file is ever written to.
    if (S_ISDIR(info.st_mode)) {
        return refuse(EISDIR);
    }
    if (!S_ISCHR(info.st_mode) || SysfsNamesAnotherClass(info)) {
        return refuse(ENOTTY);
    }
    const int fd = open(path.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        return refuse(errno);
    }
    termios settings{};
    if (fstat(fd, &info) != 0 || !S_ISCHR(info.st_mode) || tcgetattr(fd, &settings) != 0) {
        const int cause = errno == 0 ? ENOTTY : errno;
        close(fd);
        return refuse(cause);
    }
    if (const int cause = LockPortExclusively(fd); cause != 0) {
        close(fd);
        return refuse(cause);
    }
    // Raw 8-bit bytes, no flow control, no modem-line dependence; the rate
    // stays as the device has it until a link sets one.
    cfmakeraw(&settings);
    settings.c_cflag |= CLOCAL | CREAD;
    settings.c_cflag &= ~CRTSCTS;
    settings.c_iflag &= ~(IXON | IXOFF | IXANY);
    settings.c_cc[VMIN] = 0;
    settings.c_cc[VTIME] = 0;
    if (tcsetattr(fd, TCSANOW, &settings) != 0) {
        const int cause = errno;
        ReleasePortExclusively(fd);
        close(fd);
        return refuse(cause);
    }
    *error = kSerialOk;
    return std::unique_ptr<SerialPort>(new TerminalPort(fd, IsPseudoTerminal(info)));
}

TerminalPort::TerminalPort(int fd, bool pseudoTerminal)
    : fd_(fd), pseudoTerminal_(pseudoTerminal) {}

TerminalPort::~TerminalPort() {
    ReleasePortExclusively(fd_);
    close(fd_);
}

Clock& TerminalPort::PortClock() {
    return SystemClock();
}

APIRET TerminalPort::ReadAvailable(void* buffer, ULONG count, ULONG* actual) {
    *actual = 0;
    // One read() hands over at most one chunk of the driver's buffer (a
    // pseudo-terminal gives 64 bytes at a time), so read on until the count
    // is reached or nothing more has arrived.
    auto* bytes = static_cast<uint8_t*>(buffer);
    while (*actual < count) {
        const ssize_t n = read(fd_, bytes + *actual, count - *actual);
        if (n > 0) {
            *actual += static_cast<ULONG>(n);
            continue;
        }
        if (n == 0 || errno == EAGAIN || errno == EWOULDBLOCK) {
            return kSerialOk;  // nothing more has arrived
        }
        if (errno != EINTR) {
            return *actual > 0 ? kSerialOk : Fail(errno);
        }
    }
    return kSerialOk;
}

APIRET TerminalPort::WriteBytes(const uint8_t* bytes, ULONG count, ULONG* actual) {
    Clock& clock = PortClock();
    const bool hasDeadline = !HasInfiniteWriteTimeout(ControlBlock());
    const uint32_t deadline = clock.NowMs() + WriteTimeoutMs(ControlBlock());
    *actual = 0;
    while (*actual < count) {
        const ssize_t n = write(fd_, bytes + *actual, count - *actual);
        if (n > 0) {
            *actual += static_cast<ULONG>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK) {
            return Fail(errno);
        }
        int waitMs = -1;
        if (hasDeadline) {
            waitMs = static_cast<int32_t>(deadline - clock.NowMs());
            if (waitMs <= 0) {
                return kSerialOk;  // the count taken tells the caller
            }
        }
        pollfd watch{fd_, POLLOUT, 0};
        if (poll(&watch, 1, waitMs) < 0 && errno != EINTR) {
            return Fail(errno);
        }
    }
    return kSerialOk;
}

APIRET TerminalPort::Write(const void* buffer, ULONG count, ULONG* actual) {
    return WriteBytes(static_cast<const uint8_t*>(buffer), count, actual);
}

uint32_t TerminalPort::CurrentBitRate() {
    termios settings{};
    if (tcgetattr(fd_, &settings) != 0) {
        return 0;
    }
    return RateForTermiosSpeed(cfgetospeed(&settings));
}

APIRET TerminalPort::SetBitRate(uint32_t bitsPerSecond) {
    if (!IsSupportedBitRate(bitsPerSecond)) {
        return Fail(EINVAL);
    }
    termios old{};
    if (tcgetattr(fd_, &old) != 0) {
        return Fail(errno);
    }
    termios settings = old;
    const speed_t speed = TermiosSpeedForRate(bitsPerSecond);
    if (cfsetispeed(&settings, speed) != 0 || cfsetospeed(&settings, speed) != 0 ||
        tcsetattr(fd_, TCSANOW, &settings) != 0) {
        return Fail(errno);
    }
    // tcsetattr succeeds when any part applied: the device may have kept its rate.
    if (CurrentBitRate() != bitsPerSecond) {
        tcsetattr(fd_, TCSANOW, &old);
        return Fail(EINVAL);
    }
    return kSerialOk;
}

APIRET TerminalPort::SetLineControl(uint8_t dataBits, uint8_t parity, uint8_t stopBits) {
    if (!IsValidLineControl(dataBits, parity, stopBits)) {
        return Fail(EINVAL);
    }
    termios previous{};
    if (tcgetattr(fd_, &previous) != 0) {
        return Fail(errno);
    }
    termios settings = previous;
    constexpr tcflag_t kSizes[] = {CS5, CS6, CS7, CS8};
    settings.c_cflag &= ~(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB);
    settings.c_cflag |= kSizes[dataBits - 5];
    switch (parity) {
        case 1:
            settings.c_cflag |= PARENB | PARODD;
            break;
        case 2:
            settings.c_cflag |= PARENB;
            break;
        case 3:
            settings.c_cflag |= PARENB | CMSPAR | PARODD;
            break;
        case 4:
            settings.c_cflag |= PARENB | CMSPAR;
            break;
        default:
            break;
    }
    if (stopBits != 0) {
        settings.c_cflag |= CSTOPB;  // with 5 data bits, that is one and a half
    }
    if (tcsetattr(fd_, TCSANOW, &settings) != 0) {
        return Fail(errno);
    }
    // Some devices keep a framing they cannot change (a pseudo-terminal is
    // always 8 bits without parity) and still report success.
    constexpr tcflag_t kFraming = CSIZE | PARENB | PARODD | CMSPAR | CSTOPB;
    termios applied{};
    if (tcgetattr(fd_, &applied) != 0) {
        return Fail(errno);
    }
    if ((applied.c_cflag & kFraming) != (settings.c_cflag & kFraming)) {
        tcsetattr(fd_, TCSANOW, &previous);
        return Fail(EINVAL);
    }
    return kSerialOk;
}

APIRET TerminalPort::TransmitImmediate(uint8_t byte) {
    // The links queue nothing else, so writing and draining puts the byte
    // on the line ahead of everything.
    immediatePending_ = true;
    ULONG written = 0;
    APIRET rc = WriteBytes(&byte, 1, &written);
    if (rc == kSerialOk && written != 1) {
        rc = Fail(ETIMEDOUT);
    }
    if (rc == kSerialOk) {
        rc = FailIf(tcdrain(fd_));
    }
    immediatePending_ = false;
    return rc;
}

APIRET TerminalPort::SetBreak(bool on) {
    return FailIf(ioctl(fd_, on ? TIOCSBRK : TIOCCBRK));
}

APIRET TerminalPort::SetModemLines(uint8_t onMask, uint8_t offMask) {
    auto lines = [](uint8_t mask) {
        return ((mask & kSerialModemDtr) ? TIOCM_DTR : 0) |
               ((mask & kSerialModemRts) ? TIOCM_RTS : 0);
    };
    const int raise = lines(onMask);
    const int drop = lines(ModemLinesToDrop(onMask, offMask));
    for (const auto& [request, bits] : {std::pair{TIOCMBIS, raise}, std::pair{TIOCMBIC, drop}}) {
        if (bits == 0 || ioctl(fd_, request, &bits) == 0) {
            continue;
        }
        // A pseudo-terminal has no modem lines; like its break, the request
        // does nothing there.
        if (pseudoTerminal_ && errno == ENOTTY) {
            continue;
        }
        return Fail(errno);
    }
    return kSerialOk;
}

APIRET TerminalPort::QueryBitRates(SerialBitRates* rates) {
    termios settings{};
    if (tcgetattr(fd_, &settings) != 0) {
        return Fail(errno);
    }
    serial_struct serial{};
    uint32_t highest = 0;
    if (ioctl(fd_, TIOCGSERIAL, &serial) == 0 && serial.baud_base > 0) {
        highest = static_cast<uint32_t>(serial.baud_base);
    }
    *rates = SerialBitRates{RateForTermiosSpeed(cfgetospeed(&settings)), kLowestBitRate, highest};
    return kSerialOk;
}

APIRET TerminalPort::QueryComStatus(uint8_t* status) {
    *status = immediatePending_ ? kSerialStatusImmediatePending : 0;
    return kSerialOk;
}

APIRET TerminalPort::QueuedCount(unsigned long request, ULONG* count) {
    int queued = 0;
    if (ioctl(fd_, request, &queued) != 0) {
        return Fail(errno);
    }
    *count = static_cast<ULONG>(std::max(queued, 0));
    return kSerialOk;
}

APIRET TerminalPort::QueryReceiveQueue(SerialQueue* queue) {
    ULONG count = 0;
    const APIRET rc = QueuedCount(TIOCINQ, &count);
    *queue = SerialQueueOf(count, kQueueSize);
    return rc;
}

APIRET TerminalPort::QueryTransmitQueue(SerialQueue* queue) {
    ULONG count = 0;
    const APIRET rc = QueuedCount(TIOCOUTQ, &count);
    *queue = SerialQueueOf(count, kQueueSize);
    return rc;
}

APIRET TerminalPort::FlushInput() {
    return FailIf(tcflush(fd_, TCIFLUSH));
}

APIRET TerminalPort::FlushOutput() {
    return FailIf(tcflush(fd_, TCOFLUSH));
}

APIRET TerminalPort::WakeAtCount(ULONG count) {
    const auto wanted = static_cast<uint8_t>(std::clamp<ULONG>(count, 1, kMaxWakeCount));
    if (wanted == wakeCount_) {
        return kSerialOk;
    }
    termios settings{};
    if (tcgetattr(fd_, &settings) != 0) {
        return Fail(errno);
    }
    settings.c_cc[VMIN] = wanted;
    settings.c_cc[VTIME] = 0;
    if (tcsetattr(fd_, TCSANOW, &settings) != 0) {
        return Fail(errno);
    }
    wakeCount_ = wanted;
    return kSerialOk;
}

APIRET TerminalPort::WaitForInput(ULONG count, ULONG timeoutMs, ULONG* queued) {
    if (const APIRET rc = WakeAtCount(count); rc != kSerialOk) {
        return rc;
    }
    return WaitUntilQueued(
        PortClock(), count, timeoutMs, queued,
        [this](ULONG* now) { return QueuedCount(TIOCINQ, now); },
        [this, count](uint32_t ms, ULONG now) {
            if (now >= kMaxWakeCount) {
                // poll() cannot wait for more than VMIN bytes: sleep for the
                // time the missing bytes take on the line instead.
                const uint32_t rate = std::max<uint32_t>(CurrentBitRate(), kLowestBitRate);
                const uint64_t lineMs = (count - now) * 10ull * 1000ull / rate;
                PortClock().SleepMs(static_cast<uint32_t>(std::clamp<uint64_t>(lineMs, 1, ms)));
                return kSerialOk;
            }
            pollfd watch{fd_, POLLIN, 0};
            if (poll(&watch, 1, static_cast<int>(ms)) < 0 && errno != EINTR) {
                return Fail(errno);
            }
            // A hung-up device (adapter unplugged, simulator gone) stays
            // "ready" for ever: report it instead of spinning.
            if ((watch.revents & (POLLHUP | POLLERR | POLLNVAL)) && !(watch.revents & POLLIN)) {
                return Fail(EIO);
            }
            return kSerialOk;
        });
}

}  // namespace velmora
