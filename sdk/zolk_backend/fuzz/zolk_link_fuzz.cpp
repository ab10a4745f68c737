// Whatever a camera sends back, the Zolk link and camera calls stay inside
// their buffers and return a status: each command the host finishes is
// answered with the next chunk of the input (a length byte, then that many
// bytes), on a virtual clock.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>

#include "zolk_commands.h"

using namespace velmora;
using namespace velmora::zolk;

namespace {

class ReplyPort final : public SerialPort {
  public:
    ReplyPort(VirtualClock& clock, std::span<const uint8_t> replies)
        : clock_(clock), replies_(replies) {}

    APIRET Read(void* buffer, ULONG count, ULONG* actual) override {
        const ULONG taken = std::min<ULONG>(count, static_cast<ULONG>(input_.size()));
        std::copy_n(input_.begin(), taken, static_cast<uint8_t*>(buffer));
        input_.erase(input_.begin(), input_.begin() + taken);
        *actual = taken;
        return 0;
    }
    APIRET Write(const void*, ULONG count, ULONG* actual) override {
        *actual = count;
        return 0;
    }
    APIRET SetBitRate(uint32_t) override { return 0; }
    APIRET SetLineControl(uint8_t, uint8_t, uint8_t) override { return 0; }
    // Every byte the host sends may draw an answer.
    APIRET TransmitImmediate(uint8_t) override {
        if (at_ < replies_.size()) {
            const size_t length = std::min<size_t>(replies_[at_], replies_.size() - at_ - 1);
            input_.insert(input_.end(), replies_.begin() + at_ + 1,
                          replies_.begin() + at_ + 1 + length);
            at_ += 1 + length;
        }
        return 0;
    }
    APIRET SetBreak(bool) override { return 0; }
    APIRET SetModemLines(uint8_t, uint8_t) override { return 0; }
    APIRET QueryDcb(SerialDcb* dcb) override {
        *dcb = SerialDcb{};
        return 0;
    }
    APIRET SetDcb(const SerialDcb&) override { return 0; }
    APIRET QueryBitRates(SerialBitRates* rates) override {
        *rates = SerialBitRates{9600, 300, 230400};
        return 0;
    }
    APIRET QueryComStatus(uint8_t* status) override {
        *status = 0;
        return 0;
    }
    APIRET QueryReceiveQueue(SerialQueue* queue) override {
        *queue = SerialQueue{static_cast<uint16_t>(std::min<size_t>(input_.size(), 0xFFFF)), 4096};
        return 0;
    }
    APIRET QueryTransmitQueue(SerialQueue* queue) override {
        *queue = SerialQueue{0, 4096};
        return 0;
    }
    APIRET FlushInput() override {
        input_.clear();
        return 0;
    }
    APIRET FlushOutput() override { return 0; }
    APIRET WaitForInput(ULONG count, ULONG timeoutMs, ULONG* queued) override {
        if (input_.size() < count) clock_.SleepMs(timeoutMs);
        *queued = static_cast<ULONG>(input_.size());
        return 0;
    }
    Clock& PortClock() override { return clock_; }
    int LastErrno() const override { return 0; }

  private:
    VirtualClock& clock_;
    std::span<const uint8_t> replies_;
    size_t at_ = 0;
    std::deque<uint8_t> input_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    VirtualClock clock;
    SetZolkPortOpener([&](const std::string&, APIRET*) -> std::unique_ptr<SerialPort> {
        return std::make_unique<ReplyPort>(clock, std::span<const uint8_t>(data, size));
    });
    ZolkLink link;
    ZolkDevice device;
    ZolkCalls calls{link, device};
    if (ZolkOpenLink(calls, 1) == kStatusOk) {
        ZolkStatus status;
        ZolkGetStatus(calls, &status);
        uint16_t pictures = 0;
        ZolkGetShortStatus(calls, &pictures);
        ZolkSetBlockSize(calls, 3);
        link.ackMode = 1;
        ZolkPictureHeader header;
        std::array<uint8_t, kRawThumbnailSize> raw{};
        ZolkGetPictureHeader(calls, 1, &header, raw);
        std::array<uint8_t, 300> bytes{};
        ZolkGetPictureData(calls, 1, 0, 300, bytes.data());
        ZolkTakePicture(calls);
        ZolkSetRate(calls, 2);
        ZolkCloseLink(calls);
    }
    SetZolkPortOpener(nullptr);
    return 0;
}
