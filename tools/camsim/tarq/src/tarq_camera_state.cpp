/*
 * Keeps the simulated camera's pictures, settings, owner text and clock, and lays them out as the
 * byte records the host reads. Space on both media is counted in units, recomputed from the stored
 * pictures on each request, so adding or erasing a picture needs no separate bookkeeping.
 * Multi-byte numbers go out high byte first through Put16 and Put32. Building a status changes
 * nothing, while building a picture's information record uses up a picture number.
 */
#include "camsim/tarq_camera_state.h"

#include <algorithm>
#include <cstring>
#include <ctime>

namespace velmora::camsim {
namespace {

constexpr char kCardLabel[] = "CAMSIM CARD";  // 11 characters
constexpr char kDefaultOwner[] = "Velmora camsim";

// Only the low 16 bits of the value are kept, so 0x12345 is written as 0x23 0x45.
void Put16(uint8_t* at, unsigned value) {
    at[0] = static_cast<uint8_t>(value >> 8);
    at[1] = static_cast<uint8_t>(value);
}

void Put32(uint8_t* at, uint32_t value) {
    Put16(at, value >> 16);
    Put16(at + 2, value & 0xFFFF);
}

unsigned UnitsOf(const std::vector<TarqPicture>& pictures) {
    unsigned used = 0;
    for (const TarqPicture& p : pictures) used += TarqUnitsOf(p.quality);
    return used;
}

// The division rounds down, because a partly fitting picture does not fit. With 10 units in all
// and 3 used, the 7 left hold 1 picture at quality 0, 3 at quality 1 and 7 at quality 2. A full
// medium gives 0 before the unsigned subtraction could wrap.
unsigned Room(unsigned capacity, unsigned used, uint8_t quality) {
    return used >= capacity ? 0 : (capacity - used) / TarqUnitsOf(quality);
}

// A medium's part of the status: pictures, units used, free and in all,
// then the pictures that still fit at each quality.
void PutMedium(uint8_t* at, size_t pictures, unsigned used, unsigned total) {
    Put16(at, static_cast<unsigned>(pictures));
    Put16(at + 2, used);
    Put16(at + 4, total - used);
    Put16(at + 6, total);
    for (uint8_t q = 0; q < 3; ++q) Put16(at + 8 + 2 * q, Room(total, used, q));
}

}  // namespace

unsigned TarqUnitsOf(uint8_t quality) {
    return quality == 0 ? 4 : quality == 1 ? 2 : 1;
}

// Camera time counts half seconds from local midnight on 1 January 1994, so ten seconds after that
// moment is 20. The year field of std::tm counts from 1900 and its month from 0, which is why 94
// and an untouched month mean January 1994.
int32_t TarqClockValueOf(std::time_t when) {
    std::tm base{};
    base.tm_year = 94;
    base.tm_mday = 1;
    base.tm_isdst = 0;
    const std::time_t baseTime = std::mktime(&base);
    return static_cast<int32_t>(2 * (when - baseTime));
}

TarqCameraState::TarqCameraState(bool inserted, unsigned memorySpace, unsigned cardSpace)
    : cardInserted(inserted),
      memoryUnits(memorySpace),
      cardUnits(cardSpace),
      clockAtSet_(TarqClockValueOf(std::time(nullptr))),
      setAt_(std::chrono::steady_clock::now()) {
    // The terminating zero is left out of the copy, since the owner field is a plain byte array.
    std::memcpy(owner.data(), kDefaultOwner, sizeof kDefaultOwner - 1);
}

// The time is the value last set plus the whole half seconds since then: 1750 ms adds 3. The
// steady clock keeps changes to the computer's own time from moving the camera's clock.
int32_t TarqCameraState::Clock() const {
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
                             std::chrono::steady_clock::now() - setAt_)
                             .count();
    return clockAtSet_ + static_cast<int32_t>(elapsed / 500);
}

void TarqCameraState::SetClock(int32_t value) {
    clockAtSet_ = value;
    setAt_ = std::chrono::steady_clock::now();
}

unsigned TarqCameraState::MemoryUnitsUsed() const {
    return UnitsOf(memory);
}
unsigned TarqCameraState::CardUnitsUsed() const {
    return UnitsOf(card);
}

unsigned TarqCameraState::MemoryRoom(uint8_t quality) const {
    return Room(memoryUnits, MemoryUnitsUsed(), quality);
}

// An absent card has no room, so callers need no separate check before storing.
unsigned TarqCameraState::CardRoom(uint8_t quality) const {
    if (!cardInserted) return 0;
    return Room(cardUnits, CardUnitsUsed(), quality);
}

std::array<uint8_t, tarq::kStatusReplySize> TarqCameraState::Status() const {
    std::array<uint8_t, tarq::kStatusReplySize> s{};
    s[0] = 0x01;
    Put16(&s[2], firmwareRevision);
    s[8] = 0;  // battery full
    s[9] = 0;  // ready
    s[10] = settings.timing;
    Put32(&s[12], static_cast<uint32_t>(Clock()));
    // Zoom sits in the low four bits and the lens mode in bits 4 and 5: zoom 3 with lens mode 2
    // gives 0x23.
    s[16] = static_cast<uint8_t>((settings.zoom & 0x0F) | ((settings.lensMode & 3) << 4));
    s[17] = settings.automaticExposureTime;
    s[19] = settings.quality;
    s[20] = settings.flashMode;
    s[21] = settings.adjustment;
    s[22] = 80;  // exposure reading of the scene
    s[23] = settings.manualExposure;
    Put32(&s[24], settings.exposureTime);
    s[28] = 3;
    s[29] = settings.selfTimer;
    s[30] = cardInserted ? 0x80 : 0x00;
    s[31] = 0x34;  // a little-endian word
    s[32] = 0x12;
    PutMedium(&s[34], memory.size(), MemoryUnitsUsed(), memoryUnits);
    // Without a card, the card's counts and label stay zero from the initialisation above. Each
    // PutMedium call fills 14 bytes, so the card's part ends at byte 63, before the label.
    if (cardInserted) {
        PutMedium(&s[50], card.size(), CardUnitsUsed(), cardUnits);
        std::memcpy(&s[67], kCardLabel, 11);
    }
    std::copy(owner.begin(), owner.end(), &s[80]);
    return s;
}

std::array<uint8_t, tarq::kPictureInfoReplySize> TarqCameraState::NewPictureInfo(
    uint32_t compressedSize, const std::string& label) {
    std::array<uint8_t, tarq::kPictureInfoReplySize> r{};
    const TarqSettings& s = settings;
    const bool closeUp = s.lensMode == 2;
    r[0] = 0x01;
    // The counter moves on with each call, so call this once per shot. A copied picture keeps the
    // record it already has.
    Put16(&r[2], nextPictureNumber++);
    r[4] = s.quality;
    Put32(&r[8], compressedSize);
    Put32(&r[12], static_cast<uint32_t>(Clock()));
    r[16] = s.flashMode == 1 ? 1 : 0;
    r[17] = s.flashMode;
    r[18] = 64;                                      // exposure byte A
    r[19] = static_cast<uint8_t>(150 + 8 * s.zoom);  // focus step
    r[20] = closeUp ? 2 : 0;                         // focus mode
    r[21] = s.zoom;
    r[24] = 60;  // exposure byte B
    r[25] = 40;  // exposure byte C
    r[27] = s.selfTimer ? 1 : 0;
    Put32(&r[28], s.exposureTime);
    r[33] = static_cast<uint8_t>(28 + 4 * s.zoom);  // aperture x 10
    r[34] = 0;                                      // battery full
    r[35] = s.manualExposure ? 1 : 2;               // exposure program
    r[36] = 3;
    // At most 8 bytes of the label are used; a shorter one leaves zeros behind it.
    std::memcpy(&r[37], label.data(), std::min<size_t>(label.size(), 8));
    return r;
}

}  // namespace velmora::camsim
