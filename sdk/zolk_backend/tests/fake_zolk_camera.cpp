#include "fake_zolk_camera.h"

#include <algorithm>
#include <cstdio>

#include "zolk_protocol_constants.h"

namespace velmora::zolk::testing {
namespace {

// The data of one firmware block plus its trailing XOR check byte.
constexpr size_t kFirmwareBlock = kFirmwareBlockData + 1;
// The download ends by itself once this many blocks have been accepted.
constexpr size_t kFirmwareBlocks = 325;

// Gives the whole length of a command, ESC and letter included: A is 2 + 4 digits = 6, and c is 2
// + 4 + 8 + 8 = 22. Received relies on it to know when a command is complete, as commands have no
// end mark; 0 means an unknown letter.
size_t CommandLength(uint8_t letter) {
    switch (letter) {
        case 'J':
        case 'S':
        case 'N':
        case 'Y':
        case 'R':
        case 'D':
            return 2;
        case 'A':
        case 'V':
        case 'O':
        case 'E':
        case 'T':
        case 'B':
            return 6;
        case 't':
        case 'W':
            return 10;
        case 'Z':
        case 'X':
            return 14;
        case 'c':
            return 22;
        default:
            return 0;
    }
}

// The camera's digits for 10 to 15 are the characters that follow '9', ':' to '?', so subtracting
// '0' decodes all sixteen. 1>240 gives 1, 14, 2, 4, 0, which is 0x1E240 or 123456. Digits beyond
// the end of the bytes are left out instead of read.
uint32_t FromHex(const Bytes& bytes, size_t at, size_t digits) {
    uint32_t value = 0;
    for (size_t i = at; i < at + digits && i < bytes.size(); ++i)
        value = value * 16 + (bytes[i] - '0');
    return value;
}

// Takes the last digit of a B command. An unknown character gives 0, which the default set of
// rates does not hold, so the camera then stays at its rate.
uint32_t RateOf(uint8_t character) {
    switch (character) {
        case '0':
            return 9600;
        case ':':
            return 19200;
        case '<':
            return 38400;
        case '=':
            return 57600;
        case '>':
            return 115200;
        case '?':
            return 230400;
        default:
            return 0;
    }
}

class PortView final : public SerialPort {
  public:
    explicit PortView(FakeZolkCamera& line) : line_(line) {}
    APIRET ReadAvailable(void* b, ULONG c, ULONG* a) override {
        return line_.ReadAvailable(b, c, a);
    }
    APIRET Write(const void* b, ULONG c, ULONG* a) override { return line_.Write(b, c, a); }
    APIRET SetBitRate(uint32_t r) override { return line_.SetBitRate(r); }
    APIRET SetLineControl(uint8_t d, uint8_t p, uint8_t s) override {
        return line_.SetLineControl(d, p, s);
    }
    APIRET TransmitImmediate(uint8_t b) override { return line_.TransmitImmediate(b); }
    APIRET SetBreak(bool on) override { return line_.SetBreak(on); }
    APIRET SetModemLines(uint8_t on, uint8_t off) override { return line_.SetModemLines(on, off); }
    APIRET QueryDcb(SerialDcb* d) override { return line_.QueryDcb(d); }
    APIRET SetDcb(const SerialDcb& d) override { return line_.SetDcb(d); }
    APIRET QueryBitRates(SerialBitRates* r) override { return line_.QueryBitRates(r); }
    APIRET QueryComStatus(uint8_t* s) override { return line_.QueryComStatus(s); }
    APIRET QueryReceiveQueue(SerialQueue* q) override { return line_.QueryReceiveQueue(q); }
    APIRET QueryTransmitQueue(SerialQueue* q) override { return line_.QueryTransmitQueue(q); }
    APIRET FlushInput() override { return line_.FlushInput(); }
    APIRET FlushOutput() override { return line_.FlushOutput(); }
    APIRET WaitForInput(ULONG c, ULONG t, ULONG* q) override { return line_.WaitForInput(c, t, q); }
    Clock& PortClock() override { return line_.PortClock(); }

  private:
    FakeZolkCamera& line_;
};

}  // namespace

std::unique_ptr<SerialPort> ViewOf(FakeZolkCamera& camera) {
    return std::make_unique<PortView>(camera);
}

FakeZolkCamera::FakeZolkCamera(VirtualClock& clock) : ScriptedSerialPort(clock) {
    // Four leading bytes, twelve numbers of 8 bytes and one last byte make 101. Each row has an
    // offset and three factors, so the diagonal factors are numbers 1, 6 and 11; byte 5 of a
    // number is its units digit, which puts the ones at 17, 57 and 97.
    colorMatrix.assign(101, 0);
    // The identity: offsets 0, factor 1 on the diagonal.
    for (int row = 0; row < 3; ++row) colorMatrix[4 + 8 * (row * 4 + row + 1) + 5] = 1;
    compressionTable.assign(174, 0);
}

// Prints ordinary lower-case hex and then moves 'a' to 'f' down by 39, to ':' to '?'; 950 in four
// digits becomes 03;6. The digit count is a minimum width, so a value too large for it makes the
// text longer.
std::string FakeZolkCamera::Hex(uint32_t value, int digits) {
    char text[16];
    std::snprintf(text, sizeof text, "%0*x", digits, value);
    std::string hex(text);
    for (char& c : hex)
        if (c > '`') c = static_cast<char>(c - 39);
    return hex;
}

uint32_t FakeZolkCamera::FromHexText(const std::string& digits) {
    uint32_t value = 0;
    for (char c : digits) value = value * 16 + static_cast<uint32_t>(c - '0');
    return value;
}

// Commands are recorded without their ESC, so a prefix starts at the letter: "V" counts both table
// requests, "V0001" just one of them.
size_t FakeZolkCamera::CountCommands(const std::string& prefix) const {
    return static_cast<size_t>(std::count_if(
        commands.begin(), commands.end(),
        [&](const std::string& c) { return c.compare(0, prefix.size(), prefix) == 0; }));
}

void FakeZolkCamera::Noted(const std::string& what) {
    events.push_back({LineClock().NowMs(), what});
}

APIRET FakeZolkCamera::OnWrite(std::span<const uint8_t> bytes) {
    for (uint8_t byte : bytes) Received(byte);
    return 0;
}

// Only the start of a break resets the link. The download mode and the program code stay as they
// are, so a camera in its loader is still there afterwards. The host's own rate is not set here:
// it must go to 9600 itself to be heard.
APIRET FakeZolkCamera::SetBreak(bool on) {
    ScriptedSerialPort::SetBreak(on);
    if (on) {
        rate = 9600;
        blockSize = 16;
        ackMode = 0;
        answering_ = false;
        downloading_ = false;
        command_.clear();
    }
    return 0;
}

APIRET FakeZolkCamera::FlushInput() {
    ScriptedSerialPort::FlushInput();
    Noted("flush");
    return 0;
}

void FakeZolkCamera::Received(uint8_t byte) {
    char text[8];
    // Noted before the rate is compared, so the events also show bytes that the camera could not
    // read.
    std::snprintf(text, sizeof text, "tx %02X", byte);
    Noted(text);
    if (currentRate != rate) return;  // garbage at the camera's rate
    // Firmware data is binary and may hold the values of ESC, ACK or CAN, so it has to be taken
    // out before those get their control meaning.
    if (downloading_) return FirmwareByte(byte);
    // A new command abandons an answer the host gave up on.
    if (answering_ && byte == kEsc) answering_ = false;
    if (answering_) {
        if (byte == kAck) {
            // The last byte of a block is its check, so a 16-byte block moves the answer on by 15.
            answerAt_ += answerBlock_ - 1;
            // The last block is padded, so the position can pass the end: a 127-byte status in
            // 16-byte blocks goes 0, 15, ... 120, 135. The next segment then starts in a block of
            // its own.
            if (answerAt_ >= segments_.front().size()) {
                segments_.erase(segments_.begin());
                answerAt_ = 0;
            }
            answering_ = !segments_.empty();
            if (answering_) SendBlock();
        } else if (byte == kNak) {
            // The position moves on ACK alone, so a NAK gets the same block again, with a good
            // check once badChecks has run out.
            ++naksReceived;
            SendBlock();
        } else if (byte == kCan) {
            ++cancels;
            answering_ = false;
        }
        return;
    }
    if (byte == kCan) {
        ++cancels;
        return;
    }
    if (command_.empty() && byte != kEsc) return;
    command_.push_back(byte);
    if (command_.size() < 2) return;
    const size_t length = CommandLength(command_[1]);
    // An unknown letter ends the command at once. Its arguments are then skipped as well, because
    // outside a command everything up to the next ESC is ignored.
    if (length == 0) {
        command_.clear();
    } else if (command_.size() == length) {
        const Bytes complete = command_;
        command_.clear();
        Command(complete);
    }
}

// The tokens take 120 characters, each closed by a space, the last one too, because the parser
// refuses or skips a token without one. Spaces fill the rest up to the fixed 127.
Bytes FakeZolkCamera::StatusAnswer() const {
    const std::string text =
        "S" + Hex(programCode, 4) + " V1234 C" + Hex(configWord, 8) + " H0001 W0002 h" +
        Hex(thumbnailHeight, 4) + " w" + Hex(thumbnailWidth, 4) + " N" +
        Hex(static_cast<uint32_t>(pictures.size()), 4) + " n" + Hex(picturesLeft, 4) + " B" +
        Hex(battery, 4) + " I" + Hex(idNumber, 8) + " T" + Hex(cameraTime, 8) +
        " P0001 D00000000 X0000 x" + Hex(apertureCode, 4) + Hex(exposureTime, 8) + " ";
    Bytes answer(text.begin(), text.end());
    answer.resize(127, ' ');
    return answer;
}

// Sends ACK and EOT, or a single NAK. The counted NAKs come before the refusal and apply to all
// commands confirmed here. The caller learns nothing of the outcome, so E and T test refuse
// themselves.
void FakeZolkCamera::Confirm(bool refusable) {
    if (handshakeNaks > 0) {
        --handshakeNaks;
        Deliver(kNak);
        return;
    }
    if (refusable && refuse) {
        Deliver(kNak);
        return;
    }
    Deliver(kAck);
    Deliver(kEot);
}

// The block size is fixed for the whole answer, since J uses 16 whatever the current setting is.
// SendBlock reads the front segment, so there must be at least one.
void FakeZolkCamera::StartAnswer(std::vector<Bytes> segments, bool ackFirst, uint32_t block) {
    segments_ = std::move(segments);
    answerAt_ = 0;
    answerBlock_ = block;
    answering_ = true;
    if (ackFirst) Deliver(kAck);
    SendBlock();
    // SendBlock does not move the position, so the host gets the same first block twice in one
    // burst.
    if (twoBlocksAtOnce) {
        twoBlocksAtOnce = false;
        SendBlock();
    }
}

// Sends the block at the current position without moving it. Data that ends early is followed by
// zeros, which leave the XOR check unchanged: at position 120 of a status, 7 bytes and 8 zeros go
// out before the check.
void FakeZolkCamera::SendBlock() {
    const Bytes& data = segments_.front();
    Bytes block(answerBlock_, 0);
    uint8_t check = 0;
    for (size_t i = 0; i + 1 < answerBlock_; ++i) {
        if (answerAt_ + i < data.size()) block[i] = data[answerAt_ + i];
        check ^= block[i];
    }
    if (badChecks > 0) {
        --badChecks;
        check ^= 0xFF;
    }
    block.back() = check;
    Deliver(block);
}

void FakeZolkCamera::Command(const Bytes& c) {
    const char letter = static_cast<char>(c[1]);
    // Recorded before the silence and loader tests, so commands that get no answer are counted
    // too.
    commands.push_back(std::string(c.begin() + 1, c.end()));
    if (silentTo.count(letter) != 0) return;
    const bool loader = programCode == 40;
    if (loader && letter != 'S' && letter != 'R' && letter != 'D' && letter != 'O' && letter != 'B')
        return;
    // Download mode turns confirmations on even without acknowledge mode, but puts no ACK before
    // data. Both values are taken before the command runs, so a command that changes the mode is
    // still confirmed under the old one.
    const bool confirms = ackMode == 1 || downloadMode;
    const bool ackFirst = ackMode == 1;
    switch (letter) {
        case 'S':
            return StartAnswer({StatusAnswer()}, ackFirst && !downloadMode, blockSize);
        case 'J': {
            // The text is exactly 15 characters, which with the check byte fills one 16-byte
            // block. The picture count stands at offsets 12 and 13.
            const std::string text = "00001234000" + std::string("0") +
                                     Hex(static_cast<uint32_t>(pictures.size()), 2) + "0";
            return StartAnswer({Bytes(text.begin(), text.end())}, ackFirst, 16);
        }
        case 'A': {
            const uint32_t p = FromHex(c, 2, 4);
            // Pictures are numbered from 1. A number out of range gets silence, not a NAK.
            if (p < 1 || p > pictures.size()) return;
            const FakePicture& picture = pictures[p - 1];
            const std::string text = "S" + Hex(static_cast<uint32_t>(picture.cfa.size()), 8) +
                                     " E" + Hex(picture.exposureTime, 4) + " T" +
                                     Hex(picture.cameraTime, 8) + " F" + Hex(picture.flash, 4) +
                                     " N" + Hex(picture.aperture, 4);
            Bytes header(text.begin(), text.end());
            header.resize(127, ' ');
            // Two segments, so the thumbnail starts in a new block and not right behind the 127
            // header bytes.
            return StartAnswer({header, picture.rawThumbnail}, ackFirst, blockSize);
        }
        case 'c': {
            const uint32_t p = FromHex(c, 2, 4), offset = FromHex(c, 6, 8),
                           count = FromHex(c, 14, 8);
            if (p < 1 || p > pictures.size()) return;
            const Bytes& cfa = pictures[p - 1].cfa;
            // The answer has as many bytes as were asked for, with zeros past the end of the
            // picture: 1023 bytes from a picture of 100 are 100 data bytes and 923 zeros.
            Bytes data(count, 0);
            for (uint32_t i = 0; i < count && offset + i < cfa.size(); ++i)
                data[i] = cfa[offset + i];
            return StartAnswer({data}, ackFirst, blockSize);
        }
        case 'V':
            return StartAnswer({c[5] == '1' ? colorMatrix : compressionTable}, ackFirst, blockSize);
        case 'O': {
            const uint32_t index = FromHex(c, 5, 1);
            if (index > 8) return;
            if (confirms) Confirm(false);
            blockSize = kBlockSizes[index];
            return;
        }
        case 'B': {
            // B gets an ACK without EOT, and gets it before the rate changes. A rate the camera
            // lacks is acknowledged too, so the host learns whether the change took place only by
            // talking at the new rate.
            if (confirms) Deliver(kAck);
            const uint32_t wanted = RateOf(c[5]);
            if (rates.count(wanted) != 0) rate = wanted;
            return;
        }
        case 't':
            if (confirms) Confirm(false);
            cameraTime = FromHex(c, 2, 8);
            return;
        case 'W':
            if (confirms) Confirm(false);
            configWord = FromHex(c, 2, 8);
            // Bit 23 is the acknowledge mode. Because confirms was computed above, the W that
            // turns the mode on goes unconfirmed and the W that turns it off is confirmed.
            ackMode = configWord >> 23 & 1;
            return;
        case 'Z':
            if (confirms) Confirm(false);
            idNumber = FromHex(c, 2, 8);
            return;
        case 'E':
            if (confirms) Confirm(true);
            if (refuse) return;
            if (FromHex(c, 2, 4) == 0xFFFF) {
                pictures.clear();
            } else if (!pictures.empty()) {
                pictures.pop_back();
            }
            return;
        case 'N':
            if (confirms) Confirm(false);
            ackMode = 0;
            return;
        case 'T':
            if (confirms) Confirm(true);
            if (refuse) return;
            pictures.push_back(FakePicture{Bytes(3000, 0x11)});
            if (picturesLeft > 0) --picturesLeft;
            return;
        case 'Y':
            if (confirms) Confirm(false);
            return;
        case 'R':
            if (confirms) Confirm(false);
            // From here on the loader filter above applies: S, R, D, O and B still work, other
            // letters are ignored.
            downloadMode = true;
            programCode = 40;
            return;
        case 'D':
            if (!downloadMode) return;
            if (downloadCommandNaks > 0) {
                --downloadCommandNaks;
                Deliver(kNak);
                return;
            }
            Deliver(kAck);
            // The bytes that follow are raw blocks, not commands. Clearing the buffer drops a part
            // block left by a download that a break cut short.
            downloading_ = true;
            firmwareBlock_.clear();
            return;
        case 'X':
            if (confirms) Confirm(false);
            apertureCode = static_cast<uint16_t>(FromHex(c, 2, 4));
            exposureTime = FromHex(c, 6, 8);
            return;
        default:
            return;
    }
}

void FakeZolkCamera::FirmwareByte(uint8_t byte) {
    firmwareBlock_.push_back(byte);
    if (firmwareBlock_.size() < kFirmwareBlock) return;
    uint8_t check = 0;
    for (size_t i = 0; i + 1 < kFirmwareBlock; ++i) check ^= firmwareBlock_[i];
    // The count of accepted blocks is also the index of the one now arriving, so a rejected block
    // keeps its index when it is sent again and can be rejected several times.
    const size_t index = firmwareBlocks.size();
    int& rejections = rejectedBlocks[index];
    if (rejections > 0 || check != firmwareBlock_.back()) {
        if (rejections > 0) --rejections;
        Deliver(kNak);
    } else {
        firmwareBlocks.push_back(firmwareBlock_);
        Deliver(kAck);
        // Ends both modes after the ACK of the last block, so the next byte is read as a command
        // again.
        if (firmwareBlocks.size() == kFirmwareBlocks) {
            downloading_ = false;
            downloadMode = false;
        }
    }
    firmwareBlock_.clear();
}

}  // namespace velmora::zolk::testing
