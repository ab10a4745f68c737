// The link side of the simulated Zolk camera: command framing, block
// answers, confirmations, breaks and rates, and where faults strike.
#include "camsim/zolk_camera.h"

#include <algorithm>

#include "camsim/command_faults.h"
#include "camsim/xor_check.h"

namespace velmora::camsim {
namespace {

using zolk::kAck;
using zolk::kCan;
using zolk::kEot;
using zolk::kEsc;
using zolk::kNak;
// Bounds each idle read, so that Serve looks at Closed() again even when the host is silent.
constexpr uint32_t kIdleWaitMs = 1000;
// Applies to each awaited byte separately, not to a whole command or block.
constexpr uint32_t kHostWaitMs = 5000;
// A block goes out at most six times: once, then five repeats. The sixth NAK ends the answer.
constexpr unsigned kMaxBlockRepeats = 5;

struct CommandShape {
    uint8_t letter;
    size_t argumentBytes;
};

// A letter missing here is ignored without an answer. The lengths must match the offsets Perform
// reads: 'c' takes 4 + 8 + 8 digits, hence 20.
constexpr CommandShape kCommands[] = {
    {'A', 4}, {'c', 20}, {'J', 0}, {'S', 0}, {'V', 4}, {'O', 4}, {'t', 8},  {'W', 8}, {'Z', 12},
    {'E', 4}, {'N', 0},  {'T', 4}, {'Y', 0}, {'R', 0}, {'D', 0}, {'X', 12}, {'B', 4},
};

}  // namespace

// The port's callback captures `this`, so the camera must not move while the port can call it.
// Imaging, content, faults and log are kept by reference and must outlive the camera. With
// `setup.loader` it starts in the loader but not in download mode.
ZolkCamera::ZolkCamera(CameraLine& line, const ZolkImaging& imaging, const PictureContent& content,
                       const FaultPlan& faults, ExchangeLog& log, const ZolkCameraSetup& setup)
    : port_(line, {[this] { ResetLine(); }, nullptr}),
      imaging_(imaging),
      content_(content),
      faults_(faults),
      log_(log),
      setup_(setup),
      config_{0, 0, 0, 1, 0, 0, 1, 1, 3, 0, 1, 1, 3, 0, 60},
      clockAtSet_(ZolkCameraTimeOf(std::time(nullptr))),
      setAt_(std::chrono::steady_clock::now()),
      loader_(setup.loader) {}

// Takes pictures the way the T command does, so the memory limit applies: at one unit each, a 25th
// fails. Pictures taken before a failure stay.
bool ZolkCamera::Populate(std::string* error) {
    for (unsigned i = 0; i < setup_.pictures; ++i) {
        if (!Shoot(error)) return false;
    }
    return true;
}

void ZolkCamera::Serve() {
    bool afterEsc = false;
    while (!port_.Closed()) {
        const std::optional<uint8_t> byte = port_.ReadByte(kIdleWaitMs);
        // A timeout leaves `afterEsc` set, so the command letter may come long after its ESC.
        if (!byte) continue;
        if (afterEsc) {
            // Whatever follows ESC counts as the letter, even another ESC. In ESC ESC 'S' the
            // second ESC is an unknown command and the 'S' is dropped.
            afterEsc = false;
            Command(*byte);
        } else if (*byte == kEsc) {
            afterEsc = true;
        }
    }
}

// `loader_` is left alone: a break ends download mode but does not bring the firmware back.
// Pictures and the other configuration bytes also stay.
void ZolkCamera::ResetLine() {
    if (port_.Rate() != zolk::kResetRate || blockSize_ != zolk::kResetBlockSize ||
        config_[zolk::kAckModeByte] || downloadMode_) {
        log_.Write("zolk break: 9600 bit/s, 16-byte blocks, no acknowledge or download mode");
    }
    port_.SetRate(zolk::kResetRate);
    blockSize_ = zolk::kResetBlockSize;
    config_[zolk::kAckModeByte] = 0;
    downloadMode_ = false;
}

void ZolkCamera::Command(uint8_t letter) {
    const CommandShape* shape = nullptr;
    for (const CommandShape& c : kCommands) {
        if (c.letter == letter) shape = &c;
    }
    if (!shape) return;
    std::vector<uint8_t> args;
    while (args.size() < shape->argumentBytes) {
        const std::optional<uint8_t> b = port_.ReadByte(kHostWaitMs);
        if (!b) return;
        args.push_back(*b);
    }
    // Only known commands with all their arguments are counted, so noise and cut-off commands do
    // not shift the command numbers in a fault plan.
    const uint32_t n = ++commandOrdinal_;
    outcome_.clear();
    // An extra-bytes fault that found nothing to follow in one command must not carry over to the
    // next.
    extraPending_ = false;
    const std::string head = std::string("zolk ") + static_cast<char>(letter) +
                             std::string(args.begin(), args.end()) + " ->";
    // No busy answer in this protocol: a busy camera refuses.
    if (StrikeCommandFaults(faults_, n, head, {kNak, std::nullopt}, port_, log_, &outcome_)) {
        return;
    }
    extraPending_ = faults_.Hits(FaultKind::Extra, n);
    Perform(letter, args);
    log_.Write(head + (outcome_.empty() ? " no answer" : outcome_));
}

// Each block is `blockSize` - 1 data bytes and an XOR check byte, and the next waits for the
// host's ACK. At block size 16 a 127-byte answer takes nine blocks: eight of 15 bytes, then 7
// bytes padded with zeros. Empty data sends no block and counts as success.
bool ZolkCamera::SendBlocks(std::span<const uint8_t> data, size_t blockSize, bool ackFirst) {
    if (ackFirst) port_.SendByte(kAck);
    const size_t piece = blockSize - 1;
    std::vector<uint8_t> block(blockSize);
    size_t blocks = 0;
    for (size_t at = 0; at < data.size(); at += piece) {
        // The buffer is reused, so without this the last block would be padded with bytes of the
        // one before.
        std::fill(block.begin(), block.end(), 0);
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(at),
                    std::min(piece, data.size() - at), block.begin());
        const uint8_t check = XorCheck(std::span<const uint8_t>(block).first(piece));
        unsigned repeats = 0;
        while (true) {
            // Set again on every pass, so a repeat after a checksum fault carries the right check
            // byte.
            block[piece] = check;
            // Counts sends, not distinct blocks: repeats take a number too, and the count runs on
            // across commands.
            if (faults_.Hits(FaultKind::Checksum, ++blockOrdinal_)) {
                block[piece] = static_cast<uint8_t>(~check);
                outcome_ += " fault: bad check byte;";
            }
            if (!port_.Send(block)) return false;
            if (extraPending_) {
                port_.Send(kStrayBytes);
                extraPending_ = false;
                outcome_ += " fault: extra bytes;";
            }
            const std::optional<uint8_t> answer = port_.ReadByte(kHostWaitMs);
            // ACK moves on and NAK repeats the block; CAN, a timeout or another byte gives up the
            // rest of the answer.
            if (answer == kAck) break;
            if (answer != kNak || ++repeats > kMaxBlockRepeats) {
                outcome_ += answer == kCan ? " cancelled by the host" : " no answer to a block";
                return false;
            }
        }
        ++blocks;
    }
    outcome_ += " data " + std::to_string(data.size()) + " in " + std::to_string(blocks) +
                " blocks of " + std::to_string(blockSize);
    return true;
}

// Outside acknowledge mode the result only reaches the log, unless `forced`. The mode is read at
// the time of the call, so a command that changes it must confirm first.
void ZolkCamera::Confirm(bool ok, bool forced) {
    if (!forced && !config_[zolk::kAckModeByte]) {
        outcome_ += ok ? " done (unconfirmed)" : " refused (unconfirmed)";
        return;
    }
    if (ok) {
        const uint8_t confirmation[] = {kAck, kEot};
        port_.Send(confirmation);
        outcome_ += " confirmed";
    } else {
        port_.SendByte(kNak);
        outcome_ += " refused";
    }
    if (extraPending_) {
        port_.Send(kStrayBytes);
        outcome_ += " fault: extra bytes";
    }
}

void ZolkCamera::Download() {
    std::vector<uint8_t> image;
    image.reserve(zolk::kFirmwareImageSize);
    unsigned blocks = 0;
    while (image.size() < zolk::kFirmwareImageSize) {
        // How many bytes of the coming block belong to the image. Blocks arrive at full length
        // regardless, and the check covers the whole block.
        const size_t take = zolk::FirmwareBlockBytes(image.size());
        std::vector<uint8_t> block;
        while (block.size() < zolk::kFirmwareBlockData + 1) {
            const std::optional<uint8_t> b = port_.ReadByte(kHostWaitMs);
            // Both loader flags stay set here, so the host can send D again, but the bytes
            // received so far are lost and the image starts over.
            if (!b) {
                outcome_ += " download stopped after " + std::to_string(blocks) + " blocks";
                return;
            }
            block.push_back(*b);
        }
        // A refused block leaves `image` as it was, so the next one received takes the same place.
        if (XorCheck(std::span<const uint8_t>(block).first(zolk::kFirmwareBlockData)) !=
            block[zolk::kFirmwareBlockData]) {
            port_.SendByte(kNak);
            continue;
        }
        image.insert(image.end(), block.begin(), block.begin() + static_cast<std::ptrdiff_t>(take));
        ++blocks;
        port_.SendByte(kAck);
    }
    // Ends download mode even if the image is then rejected. In that case the loader keeps
    // running, and another R is needed before the next D.
    downloadMode_ = false;
    // The image must begin with this text. The top bit of each byte is ignored, so 'M' may be 0x4D
    // or 0xCD.
    static constexpr char kImageText[] = "Morvi";
    bool text = true;
    for (int i = 0; i < 5; ++i)
        text = text && (image[static_cast<size_t>(i)] & 0x7F) == kImageText[i];
    if (!text) {
        outcome_ += " download of " + std::to_string(blocks) + " blocks is no firmware";
        return;
    }
    loader_ = false;
    outcome_ += " firmware of " + std::to_string(blocks) + " blocks installed";
}

}  // namespace velmora::camsim
