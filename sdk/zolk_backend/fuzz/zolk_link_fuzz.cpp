// Whatever a camera sends back, the Zolk link and camera calls stay inside
// their buffers and return a status: each command the host finishes is
// answered with the next chunk of the input (a length byte, then that many
// bytes), on a virtual clock.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "velmora/scripted_serial_port.h"
#include "zolk_commands.h"

using namespace velmora;
using namespace velmora::zolk;

namespace {

class ReplyPort final : public ScriptedSerialPort {
  public:
    ReplyPort(VirtualClock& clock, std::span<const uint8_t> replies)
        : ScriptedSerialPort(clock), replies_(replies) {}

  private:
    // Every byte the host sends may draw an answer.
    void OnTransmitImmediate(uint8_t) override {
        if (at_ >= replies_.size()) return;
        const size_t length = std::min<size_t>(replies_[at_], replies_.size() - at_ - 1);
        Deliver(replies_.subspan(at_ + 1, length));
        at_ += 1 + length;
    }

    std::span<const uint8_t> replies_;
    size_t at_ = 0;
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
