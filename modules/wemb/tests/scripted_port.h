// A serial port whose other end is a test's camera model: every write is
// handed to `peer` at once, which queues its answer with Deliver(). Time
// passes only on the port's own virtual clock.
#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <vector>

#include "velmora/scripted_serial_port.h"

namespace velmora::testing {

class ScriptedPort final : public ScriptedSerialPort {
  public:
    ScriptedPort() {
        SetDcb({100, 100, 0x41, 0xC7, 0x02, 0, 0, 0x11, 0x13});
        parity = stopBits = 9;  // not set yet
        highestRate = std::numeric_limits<uint32_t>::max();
    }

    std::function<void(std::span<const uint8_t>)> peer;
    std::vector<uint8_t> written;
    std::vector<uint32_t> bitRates;  // every rate the host asked for
    bool failWrites = false;

    APIRET SetBitRate(uint32_t rate) override {
        bitRates.push_back(rate);
        return ScriptedSerialPort::SetBitRate(rate);
    }

  private:
    APIRET OnWrite(std::span<const uint8_t> bytes) override {
        if (failWrites) return 5;
        written.insert(written.end(), bytes.begin(), bytes.end());
        if (peer) peer(bytes);
        return 0;
    }
};

}  // namespace velmora::testing
