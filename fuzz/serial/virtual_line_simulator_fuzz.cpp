// The simulator's end of the virtual line reading whatever a host sends.
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "velmora/simline.h"

namespace {

// Plays the host's side against a SimLineServer that is created once and shared by all inputs.
// Each input connects, is accepted as a SimLine, writes its bytes and closes its socket before the
// line is read. Reading goes on through data and events until some other status, after which the
// rate and modem lines are queried.
struct Listener {
    Listener() {
        char dir[] = "/tmp/velmora-fuzz-XXXXXX";
        dir_ = mkdtemp(dir);
        path = dir_ + "/line";
        velmora::SimLineOptions options;
        options.garbleOnRateMismatch = true;
        std::string error;
        server = velmora::SimLineServer::ListenSocket(path, options, &error);
        if (server == nullptr) {
            std::abort();
        }
    }
    ~Listener() {
        // Released before rmdir, which succeeds only on an empty directory.
        server.reset();
        rmdir(dir_.c_str());
    }
    std::string dir_;
    std::string path;
    std::unique_ptr<velmora::SimLineServer> server;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static Listener listener;
    size = std::min<size_t>(size, 65536);  // fits the socket buffer
    const int host = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, listener.path.c_str(), listener.path.size() + 1);
    // The connection waits in the listening socket's backlog, so one thread can connect first and
    // accept afterwards.
    if (connect(host, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        std::abort();
    }
    std::unique_ptr<velmora::SimLine> line;
    if (listener.server->Accept(1000, &line) != velmora::SimLineStatus::kOk) {
        std::abort();
    }
    for (size_t sent = 0; sent < size;) {
        const ssize_t n = write(host, data + sent, size - sent);
        if (n <= 0) {
            break;
        }
        sent += static_cast<size_t>(n);
    }
    // Closing lets the reader reach the end of the stream once the sent bytes are consumed.
    close(host);
    for (;;) {
        uint8_t buffer[512];
        size_t got = 0;
        velmora::SimLineEvent event;
        const velmora::SimLineStatus status = line->Read(buffer, sizeof buffer, 0, &got, &event);
        // An event is not the end of the input, so kEvent keeps the loop going just as kOk does.
        if (status != velmora::SimLineStatus::kOk && status != velmora::SimLineStatus::kEvent) {
            break;
        }
    }
    line->HostRate();
    line->HostModemLines();
    return 0;
}
