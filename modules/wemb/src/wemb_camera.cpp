/*
 * Drives the camera over a serial port: connecting, reading the picture count, fetching pictures
 * and closing. A connection starts at the opening rate and moves to the working rate once the
 * camera has accepted the change; the other commands rely on that having happened. A fetch selects
 * the picture, sets the block size, asks for the data, receives it into a temporary buffer and
 * hands that to the decoder. The functions keep no state between calls, so callers must not let
 * two exchanges overlap on one port.
 */
#include "velmora/wemb_camera.h"

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <new>

#include "velmora/wemb_decoder.h"
#include "velmora/wemb_link.h"

namespace velmora {
namespace {

constexpr int kSpeedChangeTries = 5;
constexpr int kQuitTries = 4;
constexpr int kConnectAttempts = 2;
constexpr uint32_t kSpeedChangeSettleMs = 1000;
constexpr uint8_t kSpeedChangeParameter = 11;

// Data block size 512, high byte first.
constexpr uint8_t kBlockSizeCommand[] = {'P', 'P', 0x02, 0x00};

bool SetUpPort(SerialPort& port) {
    if (port.SetBitRate(kWembOpeningRate) != 0 || port.SetLineControl(8, 0, 0) != 0 ||
        port.SetModemLines(kSerialModemDtr, kSerialModemRts) != 0)
        return false;
    // The control block is read, changed and written back, so that fields not set here keep the
    // port's values. The time-outs are 750 units of 10 ms, or 7.5 s.
    SerialDcb dcb{};
    if (port.QueryDcb(&dcb) != 0) return false;
    dcb.writeTimeout = kWembTimeoutTicks;
    dcb.readTimeout = kWembTimeoutTicks;
    dcb.handshakeFlags = 0x01;     // DTR control on, no output handshaking
    dcb.flowReplaceFlags &= 0x3C;  // no automatic XON/XOFF, RTS control off
    return port.SetDcb(dcb) == 0;
}

// A command's letters and parameters, sent in one write.
WembResult Command(SerialPort& port, std::initializer_list<uint8_t> bytes) {
    return WembTransaction(port, std::span<const uint8_t>(bytes.begin(), bytes.size()));
}

WembResult SelectPicture(SerialPort& port, char kind, int pictureNumber) {
    // The number travels as one byte. Without this check the cast would turn 256 into 0 and select
    // a different picture.
    if (pictureNumber < 0 || pictureNumber > 255) return WembResult::kBadArgument;
    WembResult result =
        Command(port, {'D', static_cast<uint8_t>(kind), static_cast<uint8_t>(pictureNumber)});
    if (result == WembResult::kOk) result = WembTransaction(port, kBlockSizeCommand);
    return result;
}

// The receive buffer of one transfer, released on every path.
std::unique_ptr<uint8_t[]> AllocateReceiveBuffer(size_t size) {
    return std::unique_ptr<uint8_t[]>(new (std::nothrow) uint8_t[size]);
}

}  // namespace

std::string WembPortName(int portNumber) {
    char name[16];
    // The 1 is a minimum width, so port 12 gives "COM12". Even the longest int, 11 characters with
    // its sign, fits the 16 bytes.
    std::snprintf(name, sizeof name, "COM%1d", portNumber);
    return name;
}

WembResult WembOpenCamera(SerialPort& port) {
    if (!SetUpPort(port)) return WembResult::kPortError;
    // Any value but kOk would do here: it lets the loop make its first try.
    WembResult result = WembResult::kNoAnswer;
    for (int tries = 0; tries < kSpeedChangeTries && result != WembResult::kOk; ++tries)
        result = Command(port, {'C', 'B', kSpeedChangeParameter});
    if (result != WembResult::kOk) return result;
    // The command is acknowledged at the old rate, so the port changes its rate only after that,
    // and after a pause for the camera to settle.
    port.PortClock().SleepMs(kSpeedChangeSettleMs);
    return port.SetBitRate(kWembWorkingRate) == 0 ? WembResult::kOk : WembResult::kPortError;
}

std::unique_ptr<SerialPort> WembConnect(const WembPortOpener& openPort, WembResult* result) {
    *result = WembResult::kPortError;
    for (int attempt = 0; attempt < kConnectAttempts; ++attempt) {
        // The port lives for one attempt only: a failed one is released before the next is opened.
        // *result keeps the outcome of the last attempt.
        std::unique_ptr<SerialPort> port = openPort();
        if (!port) {
            *result = WembResult::kPortError;
            continue;
        }
        *result = WembOpenCamera(*port);
        if (*result == WembResult::kOk) return port;
    }
    return nullptr;
}

int WembReadPictureCount(SerialPort& port) {
    // The count follows the command as a single byte, 0 to 255, which leaves -1 free to mean that
    // it could not be read.
    if (Command(port, {'M', 'P'}) != WembResult::kOk) return -1;
    uint8_t count = 0;
    return WembReadByte(port, &count) == WembResult::kOk ? count : -1;
}

WembResult WembFetchPicture(SerialPort& port, int pictureNumber, std::span<uint8_t> picture,
                            const WembProgress& progress, bool* dataEndedEarly) {
    if (picture.size() < kWembPictureBytes) return WembResult::kBadArgument;
    WembResult result = SelectPicture(port, 'A', pictureNumber);
    if (result != WembResult::kOk) return result;
    // Memory is obtained before the camera is asked for data, so a failed allocation leaves no
    // transfer half begun.
    auto data = AllocateReceiveBuffer(kWembPictureDataLimit);
    if (!data) return WembResult::kNoMemory;
    if ((result = Command(port, {'M', 'G'})) != WembResult::kOk) return result;
    size_t received = 0;
    result = WembReceive(port, {data.get(), kWembPictureDataLimit}, progress, &received);
    if (result != WembResult::kOk) return result;
    // The same callback serves the transfer and then the decoding, which reports its own
    // percentages from 0 upwards.
    return WembDecodePicture({data.get(), received}, picture, progress, dataEndedEarly);
}

WembResult WembFetchThumbnail(SerialPort& port, int pictureNumber, std::span<uint8_t> thumbnail) {
    if (thumbnail.size() < kWembThumbnailBytes) return WembResult::kBadArgument;
    WembResult result = SelectPicture(port, 'H', pictureNumber);
    if (result != WembResult::kOk) return result;
    auto data = AllocateReceiveBuffer(kWembThumbnailDataSize);
    if (!data) return WembResult::kNoMemory;
    if ((result = Command(port, {'M', 'K'})) != WembResult::kOk) return result;
    size_t received = 0;
    result = WembReceive(port, {data.get(), kWembThumbnailDataSize}, {}, &received);
    if (result != WembResult::kOk) return result;
    // Thumbnail data has a fixed size, so anything shorter is rejected here. Full pictures vary in
    // length and leave that check to the decoder.
    if (received < kWembThumbnailDataSize) return WembResult::kCorruptData;
    return WembDecodeThumbnail({data.get(), received}, thumbnail);
}

void WembCloseCamera(SerialPort& port) {
    for (int tries = 0; tries < kQuitTries; ++tries)
        if (Command(port, {'Q', 'X'}) == WembResult::kOk) break;
    // The rate goes back even if no try was acknowledged.
    port.SetBitRate(kWembOpeningRate);
}

}  // namespace velmora
