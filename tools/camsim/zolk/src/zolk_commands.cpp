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

// Reads one fixed-width field. A character that is no camera-hex digit yields 0xFFFFFFFF, which no
// valid four-digit field can reach. The caller must make sure that args holds at least at + digits
// characters, because subspan does not check.
uint32_t Hex(std::span<const uint8_t> args, size_t at, size_t digits) {
    return ZolkParseHex(args.subspan(at, digits)).value_or(0xFFFFFFFFu);
}

}  // namespace

// Adds the whole seconds since setAt_ to the value stored with it, so the two fields must change
// together. The steady clock keeps the count independent of changes to the computer's own time.
uint32_t ZolkCamera::Clock() const {
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::seconds>(std::chrono::steady_clock::now() - setAt_)
            .count();
    return clockAtSet_ + static_cast<uint32_t>(elapsed);
}

// Counts whole pictures, not units, at the current quality flag. With 5 units used and the flag
// set, (24 - 5) / 2 gives 9; with 23 used it gives 0 although one unit is free.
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

// Takes the next picture of the content sequence. On failure it leaves pictures_, viewIndex_ and
// shotOrdinal_ as they were, so a later try asks for the same view again.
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
    // This is a copy, so a cut below affects this picture's data and leaves the cached shot whole
    // for later pictures.
    taken.shot = cached->second;
    if (faults_.Hits(FaultKind::Cut, ++shotOrdinal_)) taken.cut = CutInHalf(taken.shot.compressed);
    // Measured after the cut, so that the size in the header matches the bytes PictureData can
    // send.
    taken.facts.compressedSize = static_cast<uint32_t>(taken.shot.compressed.size());
    // The header has 16 bits for this, so 70000 is recorded as 65535 rather than wrapping to 4464.
    taken.facts.exposureTime = static_cast<uint16_t>(std::min<uint32_t>(exposureTime_, 0xFFFF));
    taken.facts.captureTime = Clock();
    taken.facts.flash = 0;
    taken.facts.aperture = apertureCode_;
    taken.units = config_[0] ? 2 : 1;
    pictures_.push_back(std::move(taken));
    ++viewIndex_;
    return true;
}

using Args = std::span<const uint8_t>;

// Must stay outside the unnamed namespaces: ZolkCamera befriends the struct of this name in
// velmora::camsim, and the steps use its private members.
struct ZolkCommandSteps {
    static void Status(ZolkCamera& c, Args) {
        const auto answer = ZolkStatusAnswer(c.StatusValues());
        c.SendBlocks(answer, c.blockSize_, c.AcknowledgeMode() && !c.downloadMode_);
    }

    static void ShortStatus(ZolkCamera& c, Args) {
        const auto answer = ZolkShortStatusAnswer(static_cast<uint16_t>(c.pictures_.size()));
        c.SendBlocks(answer, 16, c.AcknowledgeMode());
    }

    static void Tables(ZolkCamera& c, Args args) {
        const std::string which(args.begin(), args.end());
        if (which == "0001") {
            double matrix[3][4];
            c.imaging_.ColourMatrix(matrix);
            c.SendBlocks(ZolkMatrixAnswer(matrix), c.blockSize_, c.AcknowledgeMode());
        } else if (which == "0002") {
            c.SendBlocks(c.imaging_.CompressionTable(), c.blockSize_, c.AcknowledgeMode());
        } else {
            c.outcome_ += " unknown V";
        }
    }

    // The picture of the command's first four digits, or null (and told so).
    static const ZolkCamera::Picture* Numbered(ZolkCamera& c, Args args) {
        // Pictures are numbered from 1, so 0 is refused, and so is a malformed field because its
        // 0xFFFFFFFF exceeds the count. The pointer holds only until pictures_ next changes.
        const uint32_t p = Hex(args, 0, 4);
        if (p >= 1 && p <= c.pictures_.size()) return &c.pictures_[p - 1];
        c.outcome_ += " no such picture";
        return nullptr;
    }

    static void PictureHeader(ZolkCamera& c, Args args) {
        const ZolkCamera::Picture* picture = Numbered(c, args);
        if (!picture) return;
        // The thumbnail follows as the second part of the same answer: it asks for no ACK of its
        // own and is skipped when the host stopped the header.
        if (c.SendBlocks(ZolkPictureHeaderAnswer(picture->facts), c.blockSize_,
                         c.AcknowledgeMode()))
            c.SendBlocks(picture->shot.thumbnail, c.blockSize_, false);
    }

    static void PictureData(ZolkCamera& c, Args args) {
        const ZolkCamera::Picture* picture = Numbered(c, args);
        if (!picture) return;
        const uint32_t offset = Hex(args, 4, 8);
        const uint32_t count = Hex(args, 12, 8);
        const std::vector<uint8_t>& data = picture->shot.compressed;
        // Testing the offset first keeps the subtraction from wrapping. For 1000 bytes, offset 990
        // with count 20 fails because only 10 remain, while offset 1000 with count 0 passes.
        if (offset > data.size() || count > data.size() - offset) {
            c.outcome_ += " beyond the picture data";
            return;
        }
        c.outcome_ += " transfer picture " + std::to_string(Hex(args, 0, 4));
        if (picture->cut) c.outcome_ += CutNote(*picture->cut);
        c.SendBlocks(std::span<const uint8_t>(data).subspan(offset, count), c.blockSize_,
                     c.AcknowledgeMode());
    }

    static void Rate(ZolkCamera& c, Args args) {
        const RateCharacter* rate = nullptr;
        // The rate is picked by the raw fourth character, so the arguments must hold at least
        // four; the first three are not looked at.
        for (const RateCharacter& r : kRates) {
            if (args[3] == r.character) rate = &r;
        }
        if (!rate) {
            c.outcome_ += " unknown rate";
            return;
        }
        // The ACK goes to the port before the rate changes, since the host is still listening at
        // the old one.
        if (c.AcknowledgeMode() || c.downloadMode_) c.port_.SendByte(kAck);
        c.port_.SetRate(rate->rate);
        c.outcome_ += " rate " + std::to_string(rate->rate);
    }

    static void BlockSize(ZolkCamera& c, Args args) {
        const uint32_t index = Hex(args, 0, 4);
        const bool ok = index < std::size(kBlockSizes);
        c.Confirm(ok, c.downloadMode_);
        if (!ok) return;
        c.blockSize_ = kBlockSizes[index];
        c.outcome_ += " block size " + std::to_string(c.blockSize_);
    }

    static void SetClock(ZolkCamera& c, Args args) {
        c.clockAtSet_ = Hex(args, 0, 8);
        c.setAt_ = std::chrono::steady_clock::now();
        c.Confirm(true);
    }

    static void WriteConfig(ZolkCamera& c, Args args) {
        const uint32_t word = Hex(args, 0, 8);
        // The confirmation comes before the new word is stored, so it still follows the
        // acknowledge setting the command arrived under.
        c.Confirm(word != 0xFFFFFFFFu);
        if (word != 0xFFFFFFFFu) c.config_ = ZolkUnpackConfig(word);
    }

    static void SetIdentification(ZolkCamera& c, Args args) {
        const uint32_t number = Hex(args, 0, 8);
        const uint32_t check = Hex(args, 8, 4);
        // The check is the low 16 bits of minus the sum of the number's upper and lower halves.
        // For 0x00123456, 0x0012 + 0x3456 is 0x3468, so the check must be 0xCB98.
        const bool ok = ((0u - (number >> 16) - number) & 0xFFFF) == check;
        c.Confirm(ok);
        if (ok) c.identification_ = number;
    }

    static void Erase(ZolkCamera& c, Args args) {
        const uint32_t which = Hex(args, 0, 4);
        const bool all = which == 0xFFFF;
        // 0xFFFF erases everything; 0 erases the newest picture, and only while config_[3] is 1.
        // Any other number, or an empty memory, is refused.
        const bool ok = !c.pictures_.empty() && (all || (which == 0 && c.config_[3] == 1));
        c.Confirm(ok);
        if (ok && all) c.pictures_.clear();
        if (ok && !all) c.pictures_.pop_back();
    }

    static void AcknowledgeOff(ZolkCamera& c, Args) {
        // Must precede the clearing, or the confirmation would already run with acknowledge mode
        // off.
        c.Confirm(true);
        c.config_[zolk::kAckModeByte] = 0;
    }

    static void Nothing(ZolkCamera& c, Args) { c.Confirm(true); }

    static void Take(ZolkCamera& c, Args) {
        std::string error;
        const bool ok = c.Shoot(&error);
        if (!ok) c.outcome_ += " " + error;
        c.Confirm(ok);
    }

    static void Exposure(ZolkCamera& c, Args args) {
        c.apertureCode_ = static_cast<uint16_t>(Hex(args, 0, 4));
        c.exposureTime_ = Hex(args, 4, 8);
        c.Confirm(true);
    }

    static void EnterLoader(ZolkCamera& c, Args) {
        c.Confirm(true);
        // From here Perform accepts only steps marked inLoader, the status reports the loader's
        // program code, and the Download step no longer refuses.
        c.loader_ = true;
        c.downloadMode_ = true;
        c.outcome_ += " loader, download mode";
    }

    static void Download(ZolkCamera& c, Args) {
        if (!c.downloadMode_) {
            c.outcome_ += " not in download mode";
            return;
        }
        c.port_.SendByte(kAck);
        c.Download();
    }
};

namespace {

struct CommandStep {
    uint8_t letter;
    bool inLoader;  // the loader knows only what a firmware download needs
    void (*run)(ZolkCamera&, Args);
};

constexpr CommandStep kCommandSteps[] = {
    {'S', true, ZolkCommandSteps::Status},       {'J', false, ZolkCommandSteps::ShortStatus},
    {'V', false, ZolkCommandSteps::Tables},      {'A', false, ZolkCommandSteps::PictureHeader},
    {'c', false, ZolkCommandSteps::PictureData}, {'B', true, ZolkCommandSteps::Rate},
    {'O', true, ZolkCommandSteps::BlockSize},    {'t', false, ZolkCommandSteps::SetClock},
    {'W', false, ZolkCommandSteps::WriteConfig}, {'Z', false, ZolkCommandSteps::SetIdentification},
    {'E', false, ZolkCommandSteps::Erase},       {'N', true, ZolkCommandSteps::AcknowledgeOff},
    {'Y', false, ZolkCommandSteps::Nothing},     {'T', false, ZolkCommandSteps::Take},
    {'X', false, ZolkCommandSteps::Exposure},    {'R', true, ZolkCommandSteps::EnterLoader},
    {'D', true, ZolkCommandSteps::Download},
};

}  // namespace

void ZolkCamera::Perform(uint8_t letter, std::span<const uint8_t> args) {
    const auto* step = std::find_if(std::begin(kCommandSteps), std::end(kCommandSteps),
                                    [letter](const CommandStep& s) { return s.letter == letter; });
    const bool known = step != std::end(kCommandSteps);
    // In the loader, unknown letters and letters it does not support get the same note. Outside
    // it, an unknown letter does nothing here and leaves no note.
    if (loader_ && !(known && step->inLoader)) {
        outcome_ += " not in the loader";
        return;
    }
    if (known) step->run(*this, args);
}

}  // namespace velmora::camsim
