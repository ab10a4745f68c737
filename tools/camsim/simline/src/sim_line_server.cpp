/*
 * Creates the simulator's end of the line in two forms, a listening Unix socket and a
 * pseudo-terminal. The two factory functions do the system calls that set a form up and return
 * null with an error text if one of the checked calls fails, closing what they had opened. On
 * success the server object takes over the descriptors and closes them in its destructor. Accept
 * then wraps a descriptor in a StreamSimLine: a new connection for each socket host, but the one
 * master for the pseudo-terminal.
 */
#include <fcntl.h>
#include <poll.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "stream_sim_line.h"
#include "velmora/simline.h"
#include "velmora/virtual_line_frame.h"

namespace velmora {
namespace {

// Hosts that may wait for Accept (a link's probe open and its real open).
constexpr int kPendingHosts = 4;

std::string ErrorText(const std::string& what, int error) {
    return what + ": " + std::strerror(error);
}

class SocketSimLineServer final : public SimLineServer {
  public:
    // Takes over a descriptor that is already bound and listening, with the inode number of the
    // socket file it made.
    SocketSimLineServer(int listenFd, std::string path, ino_t inode, const SimLineOptions& options)
        : listenFd_(listenFd),
          path_(std::move(path)),
          hostDevice_("sim:" + path_),
          inode_(inode),
          options_(options) {}

    ~SocketSimLineServer() override {
        close(listenFd_);
        // Only our own socket: another simulator may have taken the path since.
        struct stat info {};
        // lstat does not follow a symbolic link, so a link put at this path is left in place.
        if (lstat(path_.c_str(), &info) == 0 && S_ISSOCK(info.st_mode) && info.st_ino == inode_) {
            unlink(path_.c_str());
        }
    }

    const std::string& HostDevice() const override { return hostDevice_; }
    const std::string& LastError() const override { return lastError_; }

    SimLineStatus Accept(uint32_t timeoutMs, std::unique_ptr<SimLine>* line) override {
        pollfd watch{listenFd_, POLLIN, 0};
        // The cap keeps a large wait from turning negative as an int, which poll would take as
        // waiting without end.
        const int ready =
            poll(&watch, 1, static_cast<int>(std::min<uint32_t>(timeoutMs, INT32_MAX)));
        if (ready < 0) {
            lastError_ = ErrorText("waiting for the host", errno);
            return SimLineStatus::kError;
        }
        if (ready == 0) {
            return SimLineStatus::kTimedOut;
        }
        // On Linux an accepted socket does not inherit the listener's non-blocking mode, so the
        // flags are given again.
        const int fd = accept4(listenFd_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0) {
            // The host may have gone between poll and accept. This counts as a timeout, possibly
            // before `timeoutMs` has passed, so the caller can simply call again.
            if (errno == EAGAIN || errno == EINTR) {
                return SimLineStatus::kTimedOut;
            }
            lastError_ = ErrorText("accepting the host", errno);
            return SimLineStatus::kError;
        }
        // The greeting holds the protocol version and then the highest rate, low byte first:
        // 230400 is 0x00038400 and goes out as 00 84 03 00.
        std::vector<uint8_t> hello{kLineProtocolVersion, 0, 0, 0, 0};
        for (int i = 0; i < 4; ++i) {
            hello[1 + i] = static_cast<uint8_t>(options_.highestRate >> (8 * i));
        }
        // Sent before the line object exists, so the greeting comes ahead of any camera data.
        // MSG_NOSIGNAL makes a vanished host an error result here instead of a SIGPIPE.
        std::vector<uint8_t> frame;
        AppendLineFrame(frame, LineFrameType::kHello, hello.data(), hello.size());
        // A fresh socket buffer always has room for the greeting.
        if (send(fd, frame.data(), frame.size(), MSG_NOSIGNAL) !=
            static_cast<ssize_t>(frame.size())) {
            // The error text is made before close, which may change errno. No line object owns the
            // descriptor yet, so it has to be closed here.
            lastError_ = ErrorText("greeting the host", errno);
            close(fd);
            return SimLineStatus::kError;
        }
        *line = std::make_unique<StreamSimLine>(fd, true, StreamSimLine::Transport::kFramedSocket,
                                                options_);
        return SimLineStatus::kOk;
    }

  private:
    int listenFd_;
    // Must stay declared before `hostDevice_`, whose initialiser reads it; the constructor's
    // parameter has been moved from by then.
    std::string path_;
    std::string hostDevice_;
    // Tells this server's socket file from one that another simulator has since put at the same
    // path.
    ino_t inode_;
    SimLineOptions options_;
    std::string lastError_;
};

// Owns both ends of the terminal from the start, so it has no connection to wait for.
class PseudoTerminalSimLineServer final : public SimLineServer {
  public:
    PseudoTerminalSimLineServer(int masterFd, int slaveFd, std::string slavePath,
                                const SimLineOptions& options)
        : masterFd_(masterFd),
          slaveFd_(slaveFd),
          slavePath_(std::move(slavePath)),
          options_(options) {}

    ~PseudoTerminalSimLineServer() override {
        close(slaveFd_);
        close(masterFd_);
    }

    const std::string& HostDevice() const override { return slavePath_; }
    const std::string& LastError() const override { return lastError_; }

    // Returns at once and ignores the timeout; success does not mean that a host has opened the
    // terminal. The line works on this server's master descriptor, so it must not be used after
    // the server is destroyed.
    SimLineStatus Accept(uint32_t, std::unique_ptr<SimLine>* line) override {
        *line = std::make_unique<StreamSimLine>(
            masterFd_, false, StreamSimLine::Transport::kPseudoTerminalMaster, options_);
        return SimLineStatus::kOk;
    }

  private:
    int masterFd_;
    // Held open so that the master never sees a hang-up between host opens.
    int slaveFd_;
    std::string slavePath_;
    SimLineOptions options_;
    std::string lastError_;
};

}  // namespace

std::unique_ptr<SimLineServer> SimLineServer::ListenSocket(const std::string& socketPath,
                                                           const SimLineOptions& options,
                                                           std::string* error) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // The path needs room for its terminating zero: with the 108 bytes Linux gives sun_path, 107
    // characters are the most that fit.
    if (socketPath.empty() || socketPath.size() >= sizeof address.sun_path) {
        *error = "socket path is empty or longer than " +
                 std::to_string(sizeof address.sun_path - 1) + " bytes: " + socketPath;
        return nullptr;
    }
    std::memcpy(address.sun_path, socketPath.c_str(), socketPath.size() + 1);
    struct stat info {};
    // A symbolic link is refused even if it points to a socket, because lstat looks at the link
    // itself.
    if (lstat(socketPath.c_str(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode)) {
            *error = "not a socket, left alone: " + socketPath;
            return nullptr;
        }
        // bind fails on a path that exists, so the old socket file has to go first. No check is
        // made for a server still listening on it.
        unlink(socketPath.c_str());
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (fd < 0) {
        *error = ErrorText("creating a socket", errno);
        return nullptr;
    }
    // The calls run in this order and stop at the first failure, so errno belongs to that one. The
    // last call refills `info` with the new socket file, whose inode number the server keeps for
    // its destructor.
    if (bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
        listen(fd, kPendingHosts) != 0 || lstat(socketPath.c_str(), &info) != 0) {
        *error = ErrorText("listening on " + socketPath, errno);
        close(fd);
        return nullptr;
    }
    return std::make_unique<SocketSimLineServer>(fd, socketPath, info.st_ino, options);
}

std::unique_ptr<SimLineServer> SimLineServer::OpenPseudoTerminal(const SimLineOptions& options,
                                                                 std::string* error) {
    // The other end cannot be opened until grantpt and unlockpt have run. O_NOCTTY keeps the
    // terminal from becoming the simulator's controlling terminal.
    const int master = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK);
    char name[128];
    if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0 ||
        ptsname_r(master, name, sizeof name) != 0) {
        *error = ErrorText("creating a pseudo-terminal", errno);
        // Still negative if the very first call failed, and then there is nothing to close.
        if (master >= 0) {
            close(master);
        }
        return nullptr;
    }
    const int slave = open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios settings{};
    if (slave < 0 || tcgetattr(slave, &settings) != 0) {
        *error = ErrorText(std::string("opening ") + name, errno);
        if (slave >= 0) {
            close(slave);
        }
        close(master);
        return nullptr;
    }
    // Raw from the start: no echo or line editing before the host sets the port up.
    cfmakeraw(&settings);
    // The settings belong to the terminal, not to this descriptor, so a host that opens the device
    // later finds them in place.
    tcsetattr(slave, TCSANOW, &settings);
    // From here on the server object owns both descriptors.
    return std::make_unique<PseudoTerminalSimLineServer>(master, slave, name, options);
}

const char* SimLineStatusText(SimLineStatus status) {
    switch (status) {
        case SimLineStatus::kOk:
            return "ok";
        case SimLineStatus::kTimedOut:
            return "timed out";
        case SimLineStatus::kEvent:
            return "control event";
        case SimLineStatus::kHostClosed:
            return "host closed the line";
        case SimLineStatus::kError:
            return "error";
    }
    // Reached only by a value outside the enumeration. Without a default label, compilers can warn
    // when a new status has no text.
    return "unknown";
}

const char* SimLineEventText(SimLineEventKind kind) {
    switch (kind) {
        case SimLineEventKind::kBitRate:
            return "bit rate";
        case SimLineEventKind::kLineControl:
            return "line control";
        case SimLineEventKind::kBreakOn:
            return "break on";
        case SimLineEventKind::kBreakOff:
            return "break off";
        case SimLineEventKind::kModemLines:
            return "modem lines";
        case SimLineEventKind::kFlushInput:
            return "flush input";
        case SimLineEventKind::kFlushOutput:
            return "flush output";
    }
    return "unknown";
}

}  // namespace velmora
