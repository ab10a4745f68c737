// The host's serial port on the virtual line reading whatever a simulator
// sends.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "velmora/serial_port.h"

namespace {

// The far end of the line as a bare listening socket, so that the port receives exactly the bytes
// written to it. The destructor unlinks the socket file first because rmdir removes only an empty
// directory.
struct RawSimulator {
    RawSimulator() {
        char dir[] = "/tmp/velmora-fuzz-XXXXXX";
        dir_ = mkdtemp(dir);
        path = dir_ + "/line";
        listenFd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        // The path is 29 characters, which fits sun_path together with its terminating zero.
        std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
        if (bind(listenFd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 ||
            listen(listenFd, 1) != 0) {
            std::abort();
        }
    }
    ~RawSimulator() {
        close(listenFd);
        unlink(path.c_str());
        rmdir(dir_.c_str());
    }
    std::string dir_;
    std::string path;
    int listenFd = -1;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // One listener serves all inputs of the process; each input makes its own connection.
    static RawSimulator simulator;
    size = std::min<size_t>(size, 65536);  // fits the socket buffer
    APIRET rc = 0;
    auto port = velmora::SerialOpen("sim:" + simulator.path, &rc);
    const int camera = accept(simulator.listenFd, nullptr, nullptr);
    if (port == nullptr || camera < 0) {
        std::abort();
    }
    // This thread sends everything before it asks the port for input, so data beyond the socket
    // buffer could block it here.
    for (size_t sent = 0; sent < size;) {
        const ssize_t n = write(camera, data + sent, size - sent);
        if (n <= 0) {
            break;
        }
        sent += static_cast<size_t>(n);
    }
    // Bytes already sent stay readable after the close, and the end of the stream follows them.
    close(camera);
    ULONG queued = 0;
    port->WaitForInput(static_cast<ULONG>(size) + 1, 0, &queued);
    uint8_t buffer[512];
    ULONG actual = 0;
    while (port->ReadAvailable(buffer, sizeof buffer, &actual) == 0 && actual > 0) {
    }
    velmora::SerialQueue queue{};
    port->QueryReceiveQueue(&queue);
    return 0;
}
