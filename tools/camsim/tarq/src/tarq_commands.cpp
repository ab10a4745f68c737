// What the simulated Tarq camera does for each command.
#include <algorithm>

#include "camsim/tarq_camera.h"
#include "camsim/xor_check.h"

namespace velmora::camsim {
namespace {

// Reads packet bytes 2 and 3, high byte first: 0x01 0x02 gives 258. Handlers use the result as a
// picture number, firmware area, block number or parameter address, and each checks the range
// itself or leaves it to the code it calls.
unsigned Param16(const TarqCamera::Packet& p) {
    return (p[2] << 8) | p[3];
}

// Reads packet bytes 2 to 5, high byte first: 00 00 03 E8 gives 1000. The first byte is widened to
// unsigned before the shift, as a value of 0x80 or more moved up 24 places would not fit a signed
// int.
uint32_t Param32(const TarqCamera::Packet& p) {
    return (static_cast<uint32_t>(p[2]) << 24) | (p[3] << 16) | (p[4] << 8) | p[5];
}

struct SpeedCode {
    uint8_t high, low;
    uint32_t rate;
};

// SetSpeed compares both bytes of a pair, so a rate is accepted only if it has a row here.
constexpr SpeedCode kSpeedCodes[] = {
    {0x96, 0x00, 9600},  {0x19, 0x20, 19200},  {0x38, 0x40, 38400},
    {0x57, 0x60, 57600}, {0x11, 0x52, 115200}, {0x23, 0x04, 230400},
};

}  // namespace

// Searches the table for the opcode and returns null when it has no row. The table is static, so
// the pointer stays valid. The row's mode is only handed back, not checked here. Several opcodes
// share a handler, which then tells them apart by p[0]; a new opcode for such a handler needs a
// row here and a matching case there.
const TarqCamera::Command* TarqCamera::FindCommand(uint8_t opcode) {
    static const Command kCommands[] = {
        {0x13, Mode::Boot, &TarqCamera::ReadFirmwareBlock},
        {0x1D, Mode::Boot, &TarqCamera::WriteFirmwareBlock},
        {0x1E, Mode::Boot, &TarqCamera::PrepareFirmware},
        {0x21, Mode::Boot, &TarqCamera::WriteParameter},
        {0x41, Mode::Both, &TarqCamera::SetSpeed},
        {0x51, Mode::Running, &TarqCamera::ReadPictureData},
        {0x55, Mode::Running, &TarqCamera::ReadPictureInfo},
        {0x56, Mode::Running, &TarqCamera::ReadThumbnail},
        {0x61, Mode::Running, &TarqCamera::ReadPictureData},
        {0x65, Mode::Running, &TarqCamera::ReadPictureInfo},
        {0x66, Mode::Running, &TarqCamera::ReadThumbnail},
        {0x71, Mode::Running, &TarqCamera::SetSetting},
        {0x72, Mode::Running, &TarqCamera::SetSetting},
        {0x73, Mode::Running, &TarqCamera::SetSetting},
        {0x74, Mode::Running, &TarqCamera::SetSetting},
        {0x75, Mode::Running, &TarqCamera::SetClock},
        {0x76, Mode::Running, &TarqCamera::CopyPicture},
        {0x77, Mode::Running, &TarqCamera::TakePicture},
        {0x78, Mode::Running, &TarqCamera::SetSetting},
        {0x7A, Mode::Running, &TarqCamera::ErasePictures},
        {0x7B, Mode::Running, &TarqCamera::ErasePictures},
        {0x7C, Mode::Running, &TarqCamera::TakePicture},
        {0x7F, Mode::Running, &TarqCamera::ReadStatus},
        {0x80, Mode::Running, &TarqCamera::SetAdjustment},
        {0x81, Mode::Running, &TarqCamera::SetExposureTime},
        {0x82, Mode::Running, &TarqCamera::SetSetting},
        {0x83, Mode::Running, &TarqCamera::ReadColourMatrix},
        {0x84, Mode::Running, &TarqCamera::ReadCompressionTables},
        {0x85, Mode::Running, &TarqCamera::ReadPreview},
        {0x87, Mode::Running, &TarqCamera::TakePicture},
        {0x88, Mode::Running, &TarqCamera::TakePicture},
        {0x89, Mode::Running, &TarqCamera::ErasePreview},
        {0x8A, Mode::Running, &TarqCamera::ResetCamera},
        {0x8B, Mode::Running, &TarqCamera::SetSetting},
        {0x8D, Mode::Running, &TarqCamera::EnterBootMode},
        {0x9E, Mode::Running, &TarqCamera::SetOwner},
        {0xAE, Mode::Boot, &TarqCamera::FinishFirmware},
    };
    for (const Command& c : kCommands) {
        if (c.opcode == opcode) return &c;
    }
    return nullptr;
}

// Takes the current view at the current quality and stores it in memory or on the card. Room is
// checked before any encoding, and a failure at any step stores nothing and leaves viewIndex_
// alone, so the next attempt sees the same view.
bool TarqCamera::Shoot(bool toCard, std::string* error) {
    const TarqSettings& s = state_.settings;
    const unsigned room = toCard ? state_.CardRoom(s.quality) : state_.MemoryRoom(s.quality);
    if (room == 0) {
        *error = toCard ? "card full or absent" : "internal memory full";
        return false;
    }
    const RgbImage& picture = content_.Picture(viewIndex_, tarq::kSensorWidth, tarq::kSensorHeight);
    // Views that share a content slot share the encoded shot, but each quality has its own entry:
    // one slot taken at quality 0 and then 1 is encoded twice, and a third shot at either quality
    // comes from the map.
    const auto key = std::make_pair(content_.Slot(viewIndex_), static_cast<int>(s.quality));
    auto cached = shots_.find(key);
    if (cached == shots_.end()) {
        std::optional<TarqShot> shot = imaging_.Shoot(picture, s.quality, error);
        if (!shot) return false;
        cached = shots_.emplace(key, std::move(*shot)).first;
    }
    TarqPicture taken;
    taken.quality = s.quality;
    // This is a copy, so a cut below shortens only this picture and the cached shot stays whole
    // for later ones.
    taken.shot = cached->second;
    // The ordinal is raised before the test, so the first shot is number 1. Attempts that end for
    // lack of room or a failed encoding do not count. The cut must come before the information
    // reply is built, because that reply records the size of the data actually kept.
    if (faults_.Hits(FaultKind::Cut, ++shotOrdinal_)) taken.cut = CutInHalf(taken.shot.compressed);
    taken.info = state_.NewPictureInfo(static_cast<uint32_t>(taken.shot.compressed.size()),
                                       content_.Label(viewIndex_));
    taken.thumbnailPicture = content_.Picture(viewIndex_, 96, 64);
    if (toCard) {
        // A card picture exists only with its native file, so the file is built first and the
        // picture is added once that has succeeded. The commands that read the card rely on this
        // and use the file without testing for it.
        taken.card = imaging_.CardFile(taken.info, taken.shot, taken.thumbnailPicture,
                                       state_.Status(), error);
        if (!taken.card) return false;
        state_.card.push_back(std::move(taken));
    } else {
        state_.memory.push_back(std::move(taken));
    }
    // Moving on only after the picture is stored makes the next shot and the next preview show a
    // new view.
    ++viewIndex_;
    return true;
}

// Copies a memory picture to the card and leaves the original in place. The index counts from 0
// and is not checked here, so the caller must do it. Room is judged by the picture's own quality,
// not the current setting. The information reply stays as it was when taken, while the status put
// into the file is that of the moment of copying.
bool TarqCamera::CopyToCard(size_t memoryIndex, std::string* error) {
    TarqPicture copy = state_.memory[memoryIndex];
    if (!state_.cardInserted || state_.CardRoom(copy.quality) == 0) {
        *error = "card full or absent";
        return false;
    }
    copy.card =
        imaging_.CardFile(copy.info, copy.shot, copy.thumbnailPicture, state_.Status(), error);
    if (!copy.card) return false;
    state_.card.push_back(std::move(copy));
    return true;
}

// Picture numbers start at 1, so 0 and anything above the count give null, as does an absent card.
// The pointer leads into the vector and holds only until a picture is added or the medium is
// erased.
const TarqPicture* TarqCamera::PictureAt(bool onCard, unsigned index) const {
    const std::vector<TarqPicture>& medium = onCard ? state_.card : state_.memory;
    if (onCard && !state_.cardInserted) return nullptr;
    if (index < 1 || index > medium.size()) return nullptr;
    return &medium[index - 1];
}

void TarqCamera::ReadStatus(const Packet&) {
    Accept();
    SendReply(state_.Status(), 257);
}

void TarqCamera::ReadColourMatrix(const Packet&) {
    Accept();
    // The record is kept in a local variable because the span passed on only points at its
    // characters, which must live until the reply has been sent.
    const std::string record = imaging_.ColourMatrixRecord();
    SendReply(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(record.data()), record.size()),
        257);
}

void TarqCamera::ReadCompressionTables(const Packet&) {
    Accept();
    SendReply(imaging_.CompressionTablesReply(), 257);
}

// Opcode 0x65 asks for a card picture, 0x55 for one in memory. The lookup precedes the
// acknowledgement, so a wrong number is refused outright. For the card the reply is the start of
// the native file; for memory it is the stored information record.
void TarqCamera::ReadPictureInfo(const Packet& p) {
    const bool onCard = p[0] == 0x65;
    const TarqPicture* picture = PictureAt(onCard, Param16(p));
    if (!picture) return Refuse();
    Accept();
    if (onCard) {
        SendReply(std::span<const uint8_t>(picture->card->bytes).first(tarq::kCardInfoReplySize),
                  257);
    } else {
        SendReply(picture->info, 257);
    }
}

// The thumbnail comes from the stored shot for both media; the opcode only selects which list is
// searched.
void TarqCamera::ReadThumbnail(const Packet& p) {
    const TarqPicture* picture = PictureAt(p[0] == 0x66, Param16(p));
    if (!picture) return Refuse();
    Accept();
    outcome_ += " transfer thumbnail " + std::to_string(Param16(p));
    SendReply(picture->shot.thumbnail, 1025);
}

void TarqCamera::ReadPictureData(const Packet& p) {
    const bool onCard = p[0] == 0x61;
    const TarqPicture* picture = PictureAt(onCard, Param16(p));
    if (!picture) return Refuse();
    Accept();
    outcome_ += " transfer picture " + std::to_string(Param16(p));
    if (picture->cut) outcome_ += CutNote(*picture->cut);
    // A card picture's data is sent out of its native file, from dataOffset on. The length is that
    // of the stored compressed data, so a cut picture sends just the part that was kept.
    if (onCard) {
        const TarqCardFile& file = *picture->card;
        SendReply(std::span<const uint8_t>(file.bytes)
                      .subspan(file.dataOffset, picture->shot.compressed.size()),
                  1025);
    } else {
        SendReply(picture->shot.compressed, 1025);
    }
}

// Makes sure previews_ holds an entry for the current view's slot, and encodes only if it has
// none. A failed encoding stores nothing, so a later call tries again.
bool TarqCamera::PrepareView(std::string* error) {
    const unsigned slot = content_.Slot(viewIndex_);
    if (previews_.count(slot)) return true;
    const RgbImage& view = content_.Picture(viewIndex_, tarq::kSensorWidth, tarq::kSensorHeight);
    std::optional<std::vector<uint8_t>> preview = imaging_.Preview(view, error);
    if (!preview) return false;
    previews_.emplace(slot, std::move(*preview));
    return true;
}

void TarqCamera::ReadPreview(const Packet&) {
    std::string error;
    // The preview is made before answering, so that a failure can still be a refusal. After
    // success the lookup below cannot miss, since viewIndex_ has not moved. Reading does not
    // advance the view, so repeated reads give the same preview.
    if (!PrepareView(&error)) {
        outcome_ += " " + error;
        return Refuse();
    }
    Accept();
    SendReply(previews_.at(content_.Slot(viewIndex_)), 1025);
}

// The command is acknowledged before its value is looked at, so a bad value shows in the
// completion byte and not as a refusal. The old setting then stays.
void TarqCamera::SetSetting(const Packet& p) {
    Accept();
    TarqSettings& s = state_.settings;
    const uint8_t v = p[2];
    bool ok = true;
    switch (p[0]) {
        case 0x71:
            // The assignment runs only when the range test passes, and the comma makes the result
            // true whatever was assigned. Without it, setting 0 would count as a failure. The
            // cases below use the same form.
            ok = v <= 2 && (s.quality = v, true);
            break;
        case 0x72:
            ok = v <= 2 && (s.flashMode = v, true);
            break;
        case 0x73:
            ok = v <= 2 && (s.lensMode = v, true);
            break;
        case 0x74:
            ok = v <= 1 && (s.selfTimer = v, true);
            break;
        case 0x78:
            // The close-up lens position has no zoom.
            ok = v <= 6 && s.lensMode != 2 && (s.zoom = v, true);
            break;
        case 0x82:
            // Only the lower limit needs a test, as a byte cannot exceed 255.
            ok = v >= 60 && (s.timing = v, true);
            break;
        case 0x8B:
            ok = v <= 1 && (s.manualExposure = v, true);
            break;
        default:
            ok = false;
    }
    Complete(ok);
}

void TarqCamera::SetAdjustment(const Packet& p) {
    Accept();
    // Bit 7 is the sign and the rest the magnitude: 0x83 is stored as minus 3, while 0x10 means
    // 16, which fails and keeps the old value.
    const uint8_t magnitude = p[2] & 0x7F;
    // The status keeps the magnitude in four bits.
    const bool ok = magnitude <= 15;
    if (ok) state_.settings.adjustment = static_cast<uint8_t>(magnitude | (p[2] & 0x80));
    Complete(ok);
}

void TarqCamera::SetExposureTime(const Packet& p) {
    Accept();
    const uint32_t value = Param32(p);
    TarqSettings& s = state_.settings;
    // All bits set hands the choice back to the camera and keeps the last manual time. Any other
    // value except 0 is stored and switches to manual; 0 changes nothing and completes as a
    // failure.
    if (value == 0xFFFFFFFFu) {
        s.automaticExposureTime = 1;
    } else if (value != 0) {
        s.exposureTime = value;
        s.automaticExposureTime = 0;
    }
    Complete(value != 0);
}

void TarqCamera::SetClock(const Packet& p) {
    Accept();
    // The four bytes are taken as a signed number, so FF FF FF FF sets the clock to -1.
    state_.SetClock(static_cast<int32_t>(Param32(p)));
    Complete(true);
}

void TarqCamera::SetOwner(const Packet&) {
    Accept();
    std::optional<std::vector<uint8_t>> data = ReceiveBlocks(60);
    // If the text does not arrive completely, the old owner stays and no completion byte is sent.
    if (!data) return;
    // Clearing the whole field first keeps the end of a longer old text from showing behind a
    // shorter one. Text beyond 32 bytes is dropped; 10 bytes leave 22 zeros.
    std::fill(state_.owner.begin(), state_.owner.end(), 0);
    std::copy_n(data->begin(), std::min(data->size(), state_.owner.size()), state_.owner.begin());
    outcome_ += " owner text set";
    Complete(true);
}

void TarqCamera::CopyPicture(const Packet& p) {
    Accept();
    const unsigned index = Param16(p);
    std::string error;
    // The host counts from 1 and CopyToCard from 0, so number 1 copies memory[0]. The range test
    // has to come first, because CopyToCard indexes without checking.
    const bool ok = index >= 1 && index <= state_.memory.size() && CopyToCard(index - 1, &error);
    if (!error.empty()) outcome_ += " " + error;
    Complete(ok);
}

void TarqCamera::TakePicture(const Packet& p) {
    Accept();
    // 0x7C and 0x88 store on the card, while 0x77 and 0x87 store in internal memory.
    const bool toCard = p[0] == 0x7C || p[0] == 0x88;
    std::string error;
    // The next view's preview is made while the host waits for the shot.
    const bool ok = Shoot(toCard, &error) && PrepareView(&error);
    if (!ok) outcome_ += " " + error;
    Complete(ok);
}

void TarqCamera::ErasePictures(const Packet& p) {
    Accept();
    if (p[0] == 0x7B) {
        // Erasing an absent card completes as a failure, whereas erasing an empty medium succeeds.
        if (!state_.cardInserted) return Complete(false);
        state_.card.clear();
    } else {
        state_.memory.clear();
    }
    Complete(true);
}

// Moves to the next view and prepares its preview before completing. Cached previews are kept, so
// a slot seen before needs no new encoding.
void TarqCamera::ErasePreview(const Packet&) {
    Accept();
    ++viewIndex_;  // the held preview is gone; the next one shows a new view
    std::string error;
    const bool ok = PrepareView(&error);
    if (!ok) outcome_ += " " + error;
    Complete(ok);
}

void TarqCamera::ResetCamera(const Packet&) {
    Accept();
    // Only the settings return to their defaults. Pictures, owner text, clock and line rate are
    // untouched.
    state_.settings = TarqSettings{};
    Complete(true);
}

void TarqCamera::EnterBootMode(const Packet&) {
    Accept();
    Complete(true);
    bootMode_ = true;
    outcome_ += " boot mode";
}

// The code is looked up first so that an unknown one is refused with the rate unchanged. The
// acknowledgement must go out before SetRate, as the host still listens at the old rate. No
// completion byte follows.
void TarqCamera::SetSpeed(const Packet& p) {
    const SpeedCode* code = nullptr;
    for (const SpeedCode& c : kSpeedCodes) {
        if (c.high == p[2] && c.low == p[3]) code = &c;
    }
    if (!code) return Refuse();
    Accept();
    port_.SetRate(code->rate);
    outcome_ += " rate " + std::to_string(code->rate);
}

void TarqCamera::PrepareFirmware(const Packet& p) {
    Accept();
    Complete(flash_.Prepare(Param16(p)));
}

// The packet names the block, and the data follows as a raw block with one check byte at its end.
// A mismatch is answered with 0xE3 and the block is received again. The ninth bad block in a row
// ends the command without a completion byte, since repeats is then 9.
void TarqCamera::WriteFirmwareBlock(const Packet& p) {
    Accept();
    unsigned repeats = 0;
    while (true) {
        std::optional<std::vector<uint8_t>> raw = ReceiveBlock(tarq::kFirmwareBlockSize + 1);
        if (!raw) {
            outcome_ += " raw block incomplete";
            return;
        }
        if (XorCheck(std::span<const uint8_t>(*raw).first(tarq::kFirmwareBlockSize)) !=
            raw->back()) {
            port_.SendByte(0xE3);
            if (++repeats > 8) return;
            continue;
        }
        // 0xD2 confirms only that the block arrived intact. Whether the flash took it is told
        // separately by the completion byte, which reports failure for a block whose area was not
        // prepared.
        port_.SendByte(0xD2);
        TarqFirmwareBlock block;
        std::copy_n(raw->begin(), block.size(), block.begin());
        return Complete(flash_.Write(Param16(p), block));
    }
}

void TarqCamera::ReadFirmwareBlock(const Packet& p) {
    const std::optional<TarqFirmwareBlock> block = flash_.Read(Param16(p));
    // An erased block is still a valid answer; only a number the flash does not have is refused.
    if (!block) return Refuse();
    Accept();
    SendReply(*block, 257);
}

// The address is high byte first, unlike the value: 00 4F 34 12 in bytes 2 to 5 stores 0x1234 at
// address 0x4F.
void TarqCamera::WriteParameter(const Packet& p) {
    Accept();
    // The value travels low byte first.
    flash_.SetParameter(static_cast<uint16_t>(Param16(p)),
                        static_cast<uint16_t>(p[4] | (p[5] << 8)));
    Complete(true);
}

void TarqCamera::FinishFirmware(const Packet&) {
    Accept();
    const bool ok = flash_.Finish();
    // The completion byte goes out before the rate changes below, so the host receives it at the
    // rate it is using. After a failed check the camera stays in boot mode, and blocks or checksum
    // words can be written again.
    Complete(ok);
    if (ok) {
        // The new firmware starts at 9600 bit/s.
        bootMode_ = false;
        ++state_.firmwareRevision;
        port_.SetRate(9600);
        outcome_ += " firmware installed, restarted";
    }
}

}  // namespace velmora::camsim
