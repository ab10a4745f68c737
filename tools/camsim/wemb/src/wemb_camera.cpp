#include "camsim/wemb_camera.h"

#include <algorithm>

#include "camsim/command_faults.h"
#include "velmora/wemb_format.h"

namespace velmora::camsim {
namespace {

constexpr uint8_t kEnq = 0x05;
constexpr uint8_t kAck = 0x06;
constexpr uint8_t kStartTransfer = 0x12;
constexpr uint8_t kNak = 0x15;
constexpr uint8_t kStx = 0x02;
constexpr uint8_t kTrailer = 0x03;
constexpr uint32_t kIdleWaitMs = 1000;
// The host's read time-out is 7.5 s; the camera waits a little longer.
constexpr uint32_t kHostWaitMs = 8000;
// Counts repeats after the first sending, so a block goes out at most nine times.
constexpr unsigned kMaxBlockRepeats = 8;

struct CommandShape {
    const char* name;
    size_t params;
};

// Commands carry no length, so this table tells Transaction how many parameter bytes to read after
// the two-letter name.
constexpr CommandShape kCommands[] = {
    {"CB", 1}, {"MP", 0}, {"DA", 1}, {"DH", 1}, {"PP", 2}, {"MG", 0}, {"MK", 0}, {"QX", 0},
};

// Keeps the header and about half the stuffed scan, never parting a 0xFF from
// the byte stuffed after it, and makes the segment lengths tell what is left.
// Data too short to hold a header is left whole.
std::optional<PictureCut> CutScan(std::vector<uint8_t>& data) {
    if (data.size() <= kWembHeaderBytes) return std::nullopt;
    const size_t half = kWembHeaderBytes + (data.size() - kWembHeaderBytes) / 2;
    size_t kept = kWembHeaderBytes;
    while (kept < half) kept += data[kept] == 0xFF ? 2 : 1;
    kept = std::min(kept, data.size());
    size_t left = kept - kWembHeaderBytes;
    for (size_t at = 2; at <= 6; at += 2) {
        const size_t length = std::min<size_t>((data[at] << 8) | data[at + 1], left);
        data[at] = static_cast<uint8_t>(length >> 8);
        data[at + 1] = static_cast<uint8_t>(length);
        left -= length;
    }
    const PictureCut cut{kept, data.size()};
    data.resize(kept);
    return cut;
}

}  // namespace

uint8_t WembChecksum(std::span<const uint8_t> bytes) {
    unsigned sum = 0;
    for (uint8_t b : bytes) sum += b;
    // The cast keeps the low eight bits. For MP the sum is 0x4D + 0x50 = 0x9D, and the checksum is
    // 0x62.
    return static_cast<uint8_t>(~sum);
}

// The line, imaging, content, faults and log must outlive the camera. The picture count is capped
// at 255 because MP reports it in one byte.
WembCamera::WembCamera(CameraLine& line, const WembImaging& imaging, const PictureContent& content,
                       const FaultPlan& faults, ExchangeLog& log, unsigned pictureCount)
    : port_(line),
      imaging_(imaging),
      content_(content),
      faults_(faults),
      log_(log),
      pictureCount_(std::min(pictureCount, 255u)) {}

bool WembCamera::Populate(std::string* error) {
    for (unsigned i = 0; i < pictureCount_; ++i) {
        // The content repeats; encoding it once per slot is enough.
        if (content_.Slot(i) < i) {
            pictures_.push_back(pictures_[content_.Slot(i)]);
            continue;
        }
        const RgbImage& picture = content_.Picture(i, kWembSimPictureWidth, kWembSimPictureHeight);
        std::optional<std::vector<uint8_t>> data = imaging_.PictureData(picture, error);
        if (!data) return false;
        std::optional<std::vector<uint8_t>> thumbnail = imaging_.ThumbnailData(picture, error);
        if (!thumbnail) return false;
        pictures_.push_back({std::move(*data), std::move(*thumbnail), std::nullopt});
    }
    // After the copies of repeated content, so a cut strikes only its own picture.
    for (size_t i = 0; i < pictures_.size(); ++i) {
        if (faults_.Hits(FaultKind::Cut, static_cast<uint32_t>(i + 1)))
            pictures_[i].cut = CutScan(pictures_[i].data);
    }
    return true;
}

void WembCamera::Serve() {
    while (!port_.Closed()) {
        // This ENQ was already taken off the line by SendBlock as the answer to an end block.
        // Waiting for another would lose the host's command.
        if (pendingEnq_) {
            pendingEnq_ = false;
            Transaction();
            continue;
        }
        std::optional<uint8_t> byte = port_.ReadByte(kIdleWaitMs);
        // A time-out gives an empty optional, which equals no byte, so the loop just checks again
        // whether the port is closed. Bytes other than ENQ are dropped.
        if (byte == kEnq) Transaction();
    }
}

void WembCamera::Transaction() {
    // Counted from 1 and before the faults are looked up, so a transaction that a fault cuts short
    // also uses up a number.
    const uint32_t n = ++transactionOrdinal_;
    outcome_.clear();
    // No busy answer in this protocol: a busy camera refuses.
    if (StrikeCommandFaults(faults_, n, "wemb ENQ ->", {kNak, std::nullopt}, port_, log_,
                            &outcome_)) {
        return;
    }
    port_.SendByte(kAck);

    std::vector<uint8_t> command;
    for (int i = 0; i < 2; ++i) {
        std::optional<uint8_t> b = port_.ReadByte(kHostWaitMs);
        if (!b) {
            log_.Write("wemb ENQ -> ack; no command");
            return;
        }
        command.push_back(*b);
    }
    const std::string name(command.begin(), command.end());
    const CommandShape* shape = nullptr;
    for (const CommandShape& c : kCommands) {
        if (name == c.name) shape = &c;
    }
    // An unknown name leaves shape null, so no parameters are read for it.
    for (size_t i = 0; shape && i < shape->params; ++i) {
        std::optional<uint8_t> b = port_.ReadByte(kHostWaitMs);
        if (!b) {
            log_.Write("wemb " + name + " -> parameters missing");
            return;
        }
        command.push_back(*b);
    }
    const std::span<const uint8_t> params = std::span<const uint8_t>(command).subspan(2);
    const std::string head = "wemb " + name +
                             (params.empty() ? "" : " " + HexBytes(params.data(), params.size())) +
                             " ->";
    // An unknown command is echoed with a wrong checksum, which the host refuses.
    const uint8_t echo =
        shape ? WembChecksum(command) : static_cast<uint8_t>(~WembChecksum(command));
    port_.SendByte(echo);
    if (faults_.Hits(FaultKind::Extra, n)) {
        port_.Send(kStrayBytes);
        outcome_ += " fault: extra bytes;";
    }
    // The fault notes are set aside because outcome_ is cleared for Perform. In the log they stand
    // before "ok", and the results of Perform after it.
    const std::string faultNotes = outcome_;
    const std::optional<uint8_t> verdict = port_.ReadByte(kHostWaitMs);
    // A time-out also ends here, since an empty optional differs from kAck; the command is then
    // not carried out.
    if (verdict != kAck) {
        log_.Write(head + faultNotes +
                   (verdict == kNak ? " host refused the echo" : " no verdict"));
        return;
    }
    outcome_.clear();
    Perform(name, params);
    log_.Write(head + faultNotes + " ok" + outcome_);
}

void WembCamera::Perform(const std::string& name, std::span<const uint8_t> params) {
    if (name == "CB") {
        if (params[0] == 11) {
            port_.SetRate(38400);
            connected_ = true;
            outcome_ += " rate 38400";
        }
    } else if (name == "MP") {
        port_.SendByte(static_cast<uint8_t>(pictures_.size()));
        outcome_ += " count " + std::to_string(pictures_.size());
    } else if (name == "DA" || name == "DH") {
        selection_ = name == "DA" ? Selection::Picture : Selection::Thumbnail;
        selected_ = params[0];
    } else if (name == "PP") {
        blockSize_ = std::clamp<size_t>((params[0] << 8) | params[1], 1, 512);
    } else if (name == "MG" || name == "MK") {
        const bool wantPicture = name == "MG";
        const bool valid = selected_ >= 1 && selected_ <= pictures_.size() &&
                           selection_ == (wantPicture ? Selection::Picture : Selection::Thumbnail);
        // The host asks for the data with the start-transfer byte.
        const std::optional<uint8_t> start = port_.ReadByte(kHostWaitMs);
        if (start != kStartTransfer) {
            outcome_ += " no start-transfer byte";
            return;
        }
        if (!valid) {
            outcome_ += " nothing selected";
            SendData({});
            return;
        }
        const Picture& p = pictures_[selected_ - 1];
        outcome_ += (wantPicture ? " transfer picture " : " transfer thumbnail ") +
                    std::to_string(selected_);
        if (wantPicture && p.cut) outcome_ += CutNote(*p.cut);
        SendData(wantPicture ? p.data : p.thumbnail);
    } else if (name == "QX") {
        port_.SetRate(9600);
        connected_ = false;
    }
}

void WembCamera::SendData(std::span<const uint8_t> data) {
    size_t blocks = 0;
    // With blocks of 512, 1200 bytes go out as 512, 512 and 176. Empty data skips the loop.
    for (size_t at = 0; at < data.size(); at += blockSize_) {
        if (!SendBlock(data.subspan(at, std::min(blockSize_, data.size() - at)))) return;
        ++blocks;
    }
    // An empty block ends every transfer.
    if (!SendBlock({})) return;
    outcome_ +=
        " data " + std::to_string(data.size()) + " in " + std::to_string(blocks) + " blocks";
}

bool WembCamera::SendBlock(std::span<const uint8_t> payload) {
    std::vector<uint8_t> block;
    block.push_back(kStx);
    block.push_back(static_cast<uint8_t>(payload.size() >> 8));
    block.push_back(static_cast<uint8_t>(payload.size()));
    block.insert(block.end(), payload.begin(), payload.end());
    block.push_back(kTrailer);
    // The checksum covers the two length bytes, the payload and the trailer, but not the leading
    // STX.
    const uint8_t checksum = WembChecksum(std::span<const uint8_t>(block).subspan(1));
    block.push_back(checksum);
    for (unsigned attempt = 0; attempt <= kMaxBlockRepeats; ++attempt) {
        // Puts the right checksum back, as the attempt before may have left a damaged one.
        block.back() = checksum;
        // The ordinal rises with each attempt, not each block, so a fault on number 1 spoils the
        // first sending and the repeat goes out correct.
        if (faults_.Hits(FaultKind::Checksum, ++blockOrdinal_)) {
            block.back() = static_cast<uint8_t>(~checksum);
            outcome_ += " fault: bad checksum;";
        }
        if (!port_.Send(block)) return false;
        const std::optional<uint8_t> answer = port_.ReadByte(kHostWaitMs);
        if (answer == kAck) return true;
        if (answer == kEnq && payload.empty()) {
            pendingEnq_ = true;  // a host that does not acknowledge the end block
            return true;
        }
        // Anything but a NAK, including a time-out, abandons the transfer; only a NAK leads to a
        // repeat.
        if (answer != kNak) {
            outcome_ += " no answer to a block";
            return false;
        }
    }
    outcome_ += " gave up a block";
    return false;
}

}  // namespace velmora::camsim
