// The link side of the simulated Tarq camera: packets, acknowledgements,
// blocks in both directions, breaks and rates, and where faults strike.
#include "camsim/tarq_camera.h"

#include <algorithm>

#include "camsim/command_faults.h"
#include "camsim/xor_check.h"
#include "tarq_protocol_constants.h"

namespace velmora::camsim {
namespace {

constexpr uint8_t kAccepted = 0xD1;
constexpr uint8_t kRefused = 0xE1;
constexpr uint8_t kBusy = 0x10;
constexpr uint8_t kBlockGood = 0xD2;
constexpr uint8_t kBlockAgain = 0xE3;
constexpr uint8_t kAbort = 0xE4;
constexpr uint8_t kLastBlock = 0x80;
constexpr uint32_t kIdleWaitMs = 1000;
// The host waits 3 s for a block, then drains twice (0.5 s each) before it
// asks again, so the camera waits well beyond that for its answer.
constexpr uint32_t kBlockAnswerWaitMs = 10000;
constexpr uint32_t kHostByteWaitMs = 3000;
// Eight repeats after the first try, so a block is sent or taken in at most 9 times.
constexpr unsigned kMaxBlockRepeats = 8;

bool IsPacket(std::span<const uint8_t> last8) {
    return last8[1] == 0 && last8[6] == 0 && last8[7] == 0x1A;
}

}  // namespace

// The port's callbacks hold `this`, so the camera must stay at one address, and the objects it
// refers to must outlive it. A picture takes 2 units at quality 1: 40 memory pictures raise the
// room to 80 units, while 10 leave it at 64.
TarqCamera::TarqCamera(CameraLine& line, const TarqImaging& imaging, const PictureContent& content,
                       const FaultPlan& faults, ExchangeLog& log, const TarqCameraSetup& setup)
    : port_(line, {[this] { OnBreak(); }, [this] { window_.clear(); }}),
      imaging_(imaging),
      content_(content),
      faults_(faults),
      log_(log),
      setup_(setup),
      // Room for the pictures asked for at quality 1, at least.
      state_(setup.cardPictures.has_value(), std::max(kTarqMemoryUnits, 2 * setup.memoryPictures),
             std::max(kTarqCardUnits, 2 * setup.cardPictures.value_or(0))),
      bootMode_(setup.bootMode) {}

bool TarqCamera::Populate(std::string* error) {
    for (unsigned i = 0; i < setup_.memoryPictures; ++i) {
        if (!Shoot(false, error)) return false;
    }
    for (unsigned i = 0; i < setup_.cardPictures.value_or(0); ++i) {
        if (!Shoot(true, error)) return false;
    }
    // Previews are slow to make: the first one is ready before the host asks.
    return PrepareView(error);
}

void TarqCamera::Serve() {
    while (!port_.Closed()) {
        if (pending_) {
            // Copied and cleared first, because the dispatched command may itself be cut short and
            // leave a new packet here.
            const Packet packet = *pending_;
            pending_.reset();
            Dispatch(packet);
            continue;
        }
        std::optional<uint8_t> byte = port_.ReadByte(kIdleWaitMs);
        if (byte) Scan(*byte);
    }
}

// Bytes from before the break must not join with later ones into a packet. The rate is compared
// before it is set, so only a break that changes it is logged.
void TarqCamera::OnBreak() {
    window_.clear();
    if (port_.Rate() != 9600) log_.Write("tarq break: rate 9600");
    port_.SetRate(9600);
}

// Keeps the last kHandshakeLength bytes and looks for a packet at their end after each byte, so
// stray bytes ahead of one are passed over: with one in front, the ninth byte completes the match.
// A match empties the window, so no byte counts twice.
void TarqCamera::Scan(uint8_t byte) {
    window_.push_back(byte);
    if (window_.size() > tarq::kHandshakeLength) window_.erase(window_.begin());
    const std::span<const uint8_t> w(window_);
    if (bootMode_ && w.size() == tarq::kHandshakeLength &&
        std::equal(w.begin(), w.end(), tarq::kHandshakeText.begin())) {
        window_.clear();
        const std::vector<uint8_t> echo(tarq::kHandshakeText.begin(), tarq::kHandshakeText.end());
        port_.Send(echo);
        log_.Write("tarq handshake echoed");
        return;
    }
    if (w.size() >= 8 && IsPacket(w.last(8))) {
        Packet packet;
        std::copy_n(w.end() - 8, 8, packet.begin());
        window_.clear();
        Dispatch(packet);
    }
}

// Each packet takes an ordinal from 1, refused ones too, so busy@2 strikes the second packet. When
// a command fault strikes, the handler does not run.
void TarqCamera::Dispatch(const Packet& packet) {
    ++commandOrdinal_;
    outcome_.clear();
    extraPending_ = false;
    const std::string head = "tarq " + HexByte(packet[0]) + " " + HexBytes(&packet[2], 4) + " ->";
    if (StrikeCommandFaults(faults_, commandOrdinal_, head, {kRefused, kBusy}, port_, log_,
                            &outcome_)) {
        return;
    }
    // Only noted here: the bytes go out in Accept, so a refused command gets none.
    extraPending_ = faults_.Hits(FaultKind::Extra, commandOrdinal_);
    const Command* command = FindCommand(packet[0]);
    // A camera in boot mode knows only the download commands; a running one
    // refuses them.
    const bool served =
        command && (command->mode == Mode::Both || (command->mode == Mode::Boot) == bootMode_);
    // Reached with no command found or with the wrong mode: a Running command in boot mode
    // compares false with true.
    if (!served) {
        Refuse();
    } else {
        (this->*command->handle)(packet);
    }
    log_.Write(head + outcome_);
}

void TarqCamera::Accept() {
    port_.SendByte(kAccepted);
    outcome_ += " ack";
    if (extraPending_) {
        port_.Send(kStrayBytes);
        outcome_ += " fault: extra bytes";
    }
}

void TarqCamera::Refuse() {
    port_.SendByte(kRefused);
    outcome_ += " refused";
}

void TarqCamera::Complete(bool ok) {
    port_.SendByte(ok ? 0x00 : 0x01);
    outcome_ += ok ? " done" : " failed";
}

// Each block carries blockSize - 1 data bytes and their exclusive-or. With blocks of 257, 300
// bytes go as 256 and then 44 with 212 zeros, which the checksum covers too. Empty data sends just
// the completion byte. blockSize must be at least 2, as blockSize - 1 is the loop's step.
TarqCamera::Reply TarqCamera::SendReply(std::span<const uint8_t> data, size_t blockSize) {
    const size_t piece = blockSize - 1;
    std::vector<uint8_t> block(blockSize);
    size_t sentBlocks = 0;
    for (size_t at = 0; at < data.size(); at += piece) {
        std::fill(block.begin(), block.end(), 0);
        const size_t n = std::min(piece, data.size() - at);
        std::copy_n(data.begin() + static_cast<std::ptrdiff_t>(at), n, block.begin());
        const uint8_t checksum = XorCheck(std::span<const uint8_t>(block).first(piece));
        unsigned repeats = 0;
        while (true) {
            // Set again for each try, since a fault below spoils it; the repeat is then good
            // unless a fault hits that one too.
            block[piece] = checksum;
            // The ordinal counts sends over the camera's whole life, repeats included.
            if (faults_.Hits(FaultKind::Checksum, ++blockOrdinal_)) {
                block[piece] = static_cast<uint8_t>(checksum ^ 0xFF);
                outcome_ += " fault: bad checksum on block " + std::to_string(sentBlocks + 1) + ";";
            }
            if (!port_.Send(block)) return Reply::Broken;
            const std::optional<uint8_t> answer = WaitBlockAnswer();
            if (!answer) {
                outcome_ += " no answer to block " + std::to_string(sentBlocks + 1);
                return Reply::Broken;
            }
            if (*answer == kAbort) {
                outcome_ += " aborted after " + std::to_string(sentBlocks + 1) + " blocks";
                return Reply::Aborted;
            }
            if (*answer == kBlockGood) break;
            if (++repeats > kMaxBlockRepeats) {
                outcome_ += " gave up block " + std::to_string(sentBlocks + 1);
                return Reply::Broken;
            }
        }
        ++sentBlocks;
    }
    outcome_ +=
        " data " + std::to_string(data.size()) + " in " + std::to_string(sentBlocks) + " blocks";
    // After Done a handler must not send the completion byte again; Aborted and Broken end without
    // one.
    Complete(true);
    return Reply::Done;
}

std::optional<uint8_t> TarqCamera::WaitBlockAnswer() {
    while (true) {
        const std::optional<uint8_t> byte = port_.ReadByte(kBlockAnswerWaitMs);
        if (!byte) return std::nullopt;
        if (*byte == kBlockGood || *byte == kBlockAgain || *byte == kAbort) {
            window_.clear();
            return byte;
        }
        // The host gave up on this transfer and sent a new command.
        window_.push_back(*byte);
        if (window_.size() > 8) window_.erase(window_.begin());
        if (window_.size() == 8 && IsPacket(window_)) {
            Packet packet;
            std::copy_n(window_.begin(), 8, packet.begin());
            window_.clear();
            // Left for Serve, as a handler is still running and Dispatch would clear its outcome_
            // before it is logged.
            pending_ = packet;
            return std::nullopt;
        }
    }
}

// Reads straight from the port, past window_, so data that looks like a packet is not taken for
// one. The wait is for each byte, and a timeout drops the part already received.
std::optional<std::vector<uint8_t>> TarqCamera::ReceiveBlock(size_t size) {
    std::vector<uint8_t> block;
    block.reserve(size);
    while (block.size() < size) {
        const std::optional<uint8_t> byte = port_.ReadByte(kHostByteWaitMs);
        if (!byte) return std::nullopt;
        block.push_back(*byte);
    }
    return block;
}

// A host block is a marker byte, blockSize - 2 data bytes and their exclusive-or, which leaves the
// marker out: of 10 bytes, 8 are data. The result keeps any padding the host put in the last
// block, and the completion byte is left to the caller.
std::optional<std::vector<uint8_t>> TarqCamera::ReceiveBlocks(size_t blockSize) {
    std::vector<uint8_t> data;
    unsigned repeats = 0;
    while (true) {
        std::optional<std::vector<uint8_t>> block = ReceiveBlock(blockSize);
        if (!block) {
            outcome_ += " host block incomplete";
            return std::nullopt;
        }
        const std::span<const uint8_t> payload =
            std::span<const uint8_t>(*block).subspan(1, blockSize - 2);
        if (XorCheck(payload) != block->back()) {
            if (++repeats > kMaxBlockRepeats) return std::nullopt;
            port_.SendByte(kBlockAgain);
            outcome_ += " block again";
            continue;
        }
        // The limit is for one block, not for the whole transfer.
        repeats = 0;
        port_.SendByte(kBlockGood);
        data.insert(data.end(), payload.begin(), payload.end());
        if ((*block)[0] == kLastBlock) return data;
    }
}

}  // namespace velmora::camsim
