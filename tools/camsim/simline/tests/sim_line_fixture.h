// A host serial port wired to a SimLine, over the virtual line or a
// pseudo-terminal.
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "velmora/serial_port.h"
#include "velmora/simline.h"

namespace velmora {

enum class Transport { kVirtualLine, kPseudoTerminal };

// The result becomes part of the test name, where GoogleTest allows only letters, digits and
// underscores.
inline std::string TransportName(const ::testing::TestParamInfo<Transport>& info) {
    return info.param == Transport::kVirtualLine ? "VirtualLine" : "PseudoTerminal";
}

// Connect must succeed before the other helpers are used, since they go through line_ and port_
// unchecked.
class SimLineFixture {
  public:
    // The directory goes last, because rmdir removes only an empty one and the socket path lies in
    // it. With a pseudo-terminal dir_ stays empty and nothing is removed.
    ~SimLineFixture() {
        port_.reset();
        line_.reset();
        server_.reset();
        if (!dir_.empty()) {
            rmdir(dir_.c_str());
        }
    }

    void Connect(Transport transport, const SimLineOptions& options = {}) {
        std::string error;
        if (transport == Transport::kVirtualLine) {
            // A writable array, because mkdtemp replaces the X characters in place.
            char dir[] = "/tmp/velmora-simline-XXXXXX";
            ASSERT_NE(mkdtemp(dir), nullptr);
            dir_ = dir;
            server_ = SimLineServer::ListenSocket(dir_ + "/line", options, &error);
        } else {
            server_ = SimLineServer::OpenPseudoTerminal(options, &error);
        }
        ASSERT_NE(server_, nullptr) << error;
        APIRET rc = 0;
        // The host opens first, so that Accept, on the same thread, finds a connection waiting.
        port_ = SerialOpen(server_->HostDevice(), &rc);
        ASSERT_NE(port_, nullptr) << server_->HostDevice() << ": " << rc;
        ASSERT_EQ(server_->Accept(1000, &line_), SimLineStatus::kOk) << server_->LastError();
    }

    void CameraSends(const std::string& bytes) {
        ASSERT_EQ(line_->Send(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                  SimLineStatus::kOk)
            << line_->LastError();
    }

    // A write that takes only part of the bytes fails the test as well.
    void HostWrites(const std::string& bytes) {
        ULONG written = 0;
        ASSERT_EQ(port_->Write(bytes.data(), static_cast<ULONG>(bytes.size()), &written), 0u);
        ASSERT_EQ(written, bytes.size());
    }

    // Data bytes the camera receives, skipping control events.
    std::string CameraReceives(size_t count, uint32_t timeoutMs = 1000) {
        std::string got;
        while (got.size() < count) {
            uint8_t buffer[256];
            size_t n = 0;
            SimLineEvent event;
            // Asks only for what is still missing. The time-out applies to each read, not to the
            // whole call, and bytes delivered ahead of an event are kept. On a time-out or hang-up
            // the caller gets a shorter string to compare.
            const SimLineStatus status = line_->Read(
                buffer, std::min(sizeof buffer, count - got.size()), timeoutMs, &n, &event);
            got.append(buffer, buffer + n);
            if (status != SimLineStatus::kOk && status != SimLineStatus::kEvent) {
                break;
            }
        }
        return got;
    }

    // Waits until the host's receive queue holds `count` bytes.
    void WaitUntilHostHas(ULONG count) {
        ULONG queued = 0;
        ASSERT_EQ(port_->WaitForInput(count, 2000, &queued), 0u);
        // Must match exactly, so surplus bytes fail too.
        ASSERT_EQ(queued, count);
    }

    std::string dir_;
    std::unique_ptr<SimLineServer> server_;
    std::unique_ptr<SerialPort> port_;
    std::unique_ptr<SimLine> line_;
};

}  // namespace velmora
