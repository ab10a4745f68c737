// A serial port whose other end is a test's camera model: every write is
// handed to `peer` at once, which queues its answer with Send(). Time passes
// only on the virtual clock: a wait for input that cannot be met advances
// the clock by the whole time-out.
#ifndef VELMORA_WEMB_TESTS_SCRIPTED_PORT_H
#define VELMORA_WEMB_TESTS_SCRIPTED_PORT_H

#include <cstring>
#include <deque>
#include <functional>
#include <span>
#include <vector>

#include "velmora/serial_port.h"

namespace velmora::testing {

class ScriptedPort final : public SerialPort {
  public:
    std::function<void(std::span<const uint8_t>)> peer;
    std::vector<uint8_t> written;
    std::vector<uint32_t> bitRates;
    SerialDcb dcb{100, 100, 0x41, 0xC7, 0x02, 0, 0, 0x11, 0x13};
    uint8_t modemOn = 0, modemOff = 0;
    uint8_t dataBits = 0, parity = 9, stopBits = 9;
    bool failWrites = false;

    void Send(std::span<const uint8_t> bytes) {
        input_.insert(input_.end(), bytes.begin(), bytes.end());
    }
    VirtualClock& Clock() { return clock_; }

    APIRET Read(void* buffer, ULONG count, ULONG* actual) override {
        *actual = 0;
        auto* out = static_cast<uint8_t*>(buffer);
        while (*actual < count && !input_.empty()) {
            out[(*actual)++] = input_.front();
            input_.pop_front();
        }
        return 0;
    }
    APIRET Write(const void* buffer, ULONG count, ULONG* actual) override {
        if (failWrites) return 5;
        const auto* bytes = static_cast<const uint8_t*>(buffer);
        written.insert(written.end(), bytes, bytes + count);
        *actual = count;
        if (peer) peer({bytes, count});
        return 0;
    }
    APIRET SetBitRate(uint32_t rate) override {
        bitRates.push_back(rate);
        return 0;
    }
    APIRET SetLineControl(uint8_t bits, uint8_t par, uint8_t stop) override {
        dataBits = bits, parity = par, stopBits = stop;
        return 0;
    }
    APIRET TransmitImmediate(uint8_t) override { return 0; }
    APIRET SetBreak(bool) override { return 0; }
    APIRET SetModemLines(uint8_t on, uint8_t off) override {
        modemOn = on, modemOff = off;
        return 0;
    }
    APIRET QueryDcb(SerialDcb* out) override {
        *out = dcb;
        return 0;
    }
    APIRET SetDcb(const SerialDcb& in) override {
        dcb = in;
        return 0;
    }
    APIRET QueryBitRates(SerialBitRates* rates) override {
        *rates = {9600, 300, 230400};
        return 0;
    }
    APIRET QueryComStatus(uint8_t* status) override {
        *status = 0;
        return 0;
    }
    APIRET QueryReceiveQueue(SerialQueue* queue) override {
        *queue = {static_cast<uint16_t>(input_.size()), 4096};
        return 0;
    }
    APIRET QueryTransmitQueue(SerialQueue* queue) override {
        *queue = {0, 4096};
        return 0;
    }
    APIRET FlushInput() override {
        input_.clear();
        return 0;
    }
    APIRET FlushOutput() override { return 0; }
    APIRET WaitForInput(ULONG count, ULONG timeoutMs, ULONG* queued) override {
        if (input_.size() < count) clock_.Advance(timeoutMs);
        *queued = static_cast<ULONG>(input_.size());
        return 0;
    }
    velmora::Clock& PortClock() override { return clock_; }
    int LastErrno() const override { return 0; }

  private:
    std::deque<uint8_t> input_;
    VirtualClock clock_;
};

}  // namespace velmora::testing

#endif
