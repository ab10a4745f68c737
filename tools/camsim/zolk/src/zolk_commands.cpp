// What the simulated Zolk camera does for each command.
#include <algorithm>

#include "camsim/zolk_camera.h"

namespace velmora::camsim {
namespace {

using zolk::kAck;

struct RateCharacter {
    uint8_t character;
    uint32_t rate;
};

constexpr RateCharacter kRates[] = {
    {'0', 9600}, {':', 19200}, {'<', 38400}, {'=', 57600}, {'>', 115200}, {'?', 230400},
};

using zolk::kBlockSizes;

uint32_t Hex(std::span<const uint8_t> args, size_t at, size_t digits) {
    return ZolkParseHex(args.subspan(at, digits)).value_or(0xFFFFFFFFu);
}

}  // namespace

uint32_t ZolkCamera::Clock() const {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - setAt_)
            .count();
    return clockAtSet_ + static_cast<uint32_t>(elapsed);
}

unsigned ZolkCamera::Room() const {
    unsigned used = 0;
    for (const Picture& p : pictures_) used += p.units;
    const unsigned perPicture = config_[0] ? 2 : 1;
    return used >= kZolkCapacityUnits ? 0 : (kZolkCapacityUnits - used) / perPicture;
}

ZolkStatusValues ZolkCamera::StatusValues() const {
    ZolkStatusValues v;
    v.programCode = loader_ ? zolk::kLoaderProgramCode : 0x12;
    v.config = config_;
    v.pictures = static_cast<uint16_t>(pictures_.size());
    v.room = static_cast<uint16_t>(Room());
    v.identification = identification_;
    v.clock = Clock();
    v.apertureCode = apertureCode_;
    v.exposureTime = exposureTime_;
    return v;
}

bool ZolkCamera::Shoot(std::string* error) {
    if (Room() == 0) {
        *error = "memory full";
        return false;
    }
    const unsigned slot = content_.Slot(viewIndex_);
    auto cached = shots_.find(slot);
    if (cached == shots_.end()) {
        std::optional<ZolkShot> shot = imaging_.Shoot(
            content_.Picture(viewIndex_, zolk::kSensorWidth, zolk::kSensorHeight), error);
        if (!shot) return false;
        cached = shots_.emplace(slot, std::move(*shot)).first;
    }
    Picture taken;
    taken.facts.compressedSize = static_cast<uint32_t>(cached->second.compressed.size());
    taken.facts.exposureTime = static_cast<uint16_t>(std::min<uint32_t>(exposureTime_, 0xFFFF));
    taken.facts.captureTime = Clock();
    taken.facts.flash = 0;
    taken.facts.aperture = apertureCode_;
    taken.shot = cached->second;
    taken.units = config_[0] ? 2 : 1;
    pictures_.push_back(std::move(taken));
    ++viewIndex_;
    return true;
}

void ZolkCamera::Perform(uint8_t letter, std::span<const uint8_t> args) {
    // The loader knows only what a firmware download needs.
    if (loader_ &&
        std::string_view("SBORDN").find(static_cast<char>(letter)) == std::string_view::npos) {
        outcome_ += " not in the loader";
        return;
    }
    const bool acknowledging = config_[zolk::kAckModeByte] != 0;
    switch (letter) {
        case 'S': {
            const auto answer = ZolkStatusAnswer(StatusValues());
            SendBlocks(answer, blockSize_, acknowledging && !downloadMode_);
            return;
        }
        case 'J': {
            const auto answer = ZolkShortStatusAnswer(static_cast<uint16_t>(pictures_.size()));
            SendBlocks(answer, 16, acknowledging);
            return;
        }
        case 'V': {
            const std::string which(args.begin(), args.end());
            if (which == "0001") {
                double matrix[3][4];
                imaging_.ColourMatrix(matrix);
                SendBlocks(ZolkMatrixAnswer(matrix), blockSize_, acknowledging);
            } else if (which == "0002") {
                SendBlocks(imaging_.CompressionTable(), blockSize_, acknowledging);
            } else {
                outcome_ += " unknown V";
            }
            return;
        }
        case 'A': {
            const uint32_t p = Hex(args, 0, 4);
            if (p < 1 || p > pictures_.size()) {
                outcome_ += " no such picture";
                return;
            }
            const Picture& picture = pictures_[p - 1];
            if (SendBlocks(ZolkPictureHeaderAnswer(picture.facts), blockSize_, acknowledging)) {
                SendBlocks(picture.shot.thumbnail, blockSize_, false);
            }
            return;
        }
        case 'c': {
            const uint32_t p = Hex(args, 0, 4);
            const uint32_t offset = Hex(args, 4, 8);
            const uint32_t count = Hex(args, 12, 8);
            if (p < 1 || p > pictures_.size()) {
                outcome_ += " no such picture";
                return;
            }
            const std::vector<uint8_t>& data = pictures_[p - 1].shot.compressed;
            if (offset > data.size() || count > data.size() - offset) {
                outcome_ += " beyond the picture data";
                return;
            }
            outcome_ += " transfer picture " + std::to_string(p);
            SendBlocks(std::span<const uint8_t>(data).subspan(offset, count), blockSize_,
                       acknowledging);
            return;
        }
        case 'B': {
            const RateCharacter* rate = nullptr;
            for (const RateCharacter& r : kRates) {
                if (args[3] == r.character) rate = &r;
            }
            if (!rate) {
                outcome_ += " unknown rate";
                return;
            }
            if (acknowledging || downloadMode_) port_.SendByte(kAck);
            port_.SetRate(rate->rate);
            outcome_ += " rate " + std::to_string(rate->rate);
            return;
        }
        case 'O': {
            const uint32_t index = Hex(args, 0, 4);
            const bool ok = index < std::size(kBlockSizes);
            Confirm(ok, downloadMode_);
            if (ok) {
                blockSize_ = kBlockSizes[index];
                outcome_ += " block size " + std::to_string(blockSize_);
            }
            return;
        }
        case 't':
            clockAtSet_ = Hex(args, 0, 8);
            setAt_ = std::chrono::steady_clock::now();
            return Confirm(true);
        case 'W': {
            const uint32_t word = Hex(args, 0, 8);
            Confirm(word != 0xFFFFFFFFu);
            if (word != 0xFFFFFFFFu) config_ = ZolkUnpackConfig(word);
            return;
        }
        case 'Z': {
            const uint32_t number = Hex(args, 0, 8);
            const uint32_t check = Hex(args, 8, 4);
            const bool ok = ((0u - (number >> 16) - number) & 0xFFFF) == check;
            Confirm(ok);
            if (ok) identification_ = number;
            return;
        }
        case 'E': {
            const uint32_t which = Hex(args, 0, 4);
            const bool all = which == 0xFFFF;
            const bool ok = !pictures_.empty() && (all || (which == 0 && config_[3] == 1));
            Confirm(ok);
            if (ok && all) pictures_.clear();
            if (ok && !all) pictures_.pop_back();
            return;
        }
        case 'N':
            Confirm(true);
            config_[zolk::kAckModeByte] = 0;
            return;
        case 'Y':
            return Confirm(true);
        case 'T': {
            std::string error;
            const bool ok = Shoot(&error);
            if (!ok) outcome_ += " " + error;
            return Confirm(ok);
        }
        case 'X':
            apertureCode_ = static_cast<uint16_t>(Hex(args, 0, 4));
            exposureTime_ = Hex(args, 4, 8);
            return Confirm(true);
        case 'R':
            Confirm(true);
            loader_ = true;
            downloadMode_ = true;
            outcome_ += " loader, download mode";
            return;
        case 'D':
            if (!downloadMode_) {
                outcome_ += " not in download mode";
                return;
            }
            port_.SendByte(kAck);
            return Download();
    }
}

}  // namespace velmora::camsim
