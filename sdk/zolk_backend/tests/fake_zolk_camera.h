// A Zolk camera at the far end of a serial line, for tests: the line runs on
// a virtual clock, the camera answers at its own bit rate only, speaks in
// checked blocks and ACK/EOT confirmations, returns to 9600 bit/s on a
// break, and can be told to misbehave (bad check bytes, silence, refusals,
// two blocks at once, a firmware loader that rejects blocks).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <span>
#include <string>
#include <vector>

#include "velmora/scripted_serial_port.h"

namespace velmora::zolk::testing {

using Bytes = std::vector<uint8_t>;

struct FakePicture {
    Bytes cfa;  // compressed data
    Bytes rawThumbnail = Bytes(3072, 0x35);
    uint16_t exposureTime = 950;
    uint32_t cameraTime = 100000;
    uint16_t flash = 1;
    uint16_t aperture = 35;
};

// One time-stamped thing the host did to the line.
struct LineEvent {
    uint32_t timeMs;
    std::string what;  // "tx 1B", "flush", "rate 19200", "break on", ...
};

class FakeZolkCamera final : public velmora::ScriptedSerialPort {
  public:
    explicit FakeZolkCamera(VirtualClock& clock);

    // Camera-hex digits of a value, as the camera writes them.
    static std::string Hex(uint32_t value, int digits);
    static uint32_t FromHexText(const std::string& digits);

    // The camera.
    std::set<uint32_t> rates = {9600, 19200, 38400, 57600, 115200};
    uint32_t rate = 9600;
    uint32_t blockSize = 16;
    uint32_t ackMode = 0;
    bool downloadMode = false;
    uint16_t programCode = 1;
    uint32_t configWord = 0x0A000008u | (1u << 5);  // power-off 10, byte 3 = 1
    uint32_t idNumber = 123456;
    uint32_t cameraTime = 200000;
    uint16_t picturesLeft = 20;
    uint16_t battery = 500;
    uint16_t apertureCode = 35;
    uint32_t exposureTime = 950;
    uint16_t thumbnailWidth = 96;
    uint16_t thumbnailHeight = 64;
    std::vector<FakePicture> pictures;
    Bytes colorMatrix;       // 101 bytes
    Bytes compressionTable;  // 174 bytes

    // Misbehaviour.
    std::set<char> silentTo;               // command letters not answered
    int badChecks = 0;                     // the next blocks sent with a wrong check byte
    bool twoBlocksAtOnce = false;          // the next data answer arrives in one burst
    int handshakeNaks = 0;                 // NAKs before ACK EOT of confirmed commands
    bool refuse = false;                   // NAK to E and T
    int downloadCommandNaks = 0;           // NAKs to ESC D before ACK
    std::map<size_t, int> rejectedBlocks;  // firmware block index: NAKs

    // What the camera saw.
    std::vector<std::string> commands;  // letter and arguments as sent
    std::vector<Bytes> firmwareBlocks;  // every accepted firmware block
    int cancels = 0;
    int naksReceived = 0;
    std::vector<LineEvent> events;

    size_t CountCommands(const std::string& prefix) const;

    // The host's side of the line: a break resets the camera.
    APIRET SetBreak(bool on) override;
    APIRET FlushInput() override;

  private:
    APIRET OnWrite(std::span<const uint8_t> bytes) override;
    void OnTransmitImmediate(uint8_t byte) override { Received(byte); }
    void Noted(const std::string& what) override;
    void Received(uint8_t byte);
    void Command(const Bytes& command);
    void Confirm(bool refusable);
    // The answer's parts, each received by the host as one reception.
    void StartAnswer(std::vector<Bytes> segments, bool ackFirst, uint32_t block);
    void SendBlock();
    void FirmwareByte(uint8_t byte);
    Bytes StatusAnswer() const;

    Bytes command_;
    // The running block answer.
    std::vector<Bytes> segments_;
    size_t answerAt_ = 0;
    uint32_t answerBlock_ = 16;
    bool answering_ = false;
    // The running firmware download.
    bool downloading_ = false;
    Bytes firmwareBlock_;
};

// Hands out views of one camera line, as SerialOpen hands out ports.
std::unique_ptr<SerialPort> ViewOf(FakeZolkCamera& camera);

}  // namespace velmora::zolk::testing
