// Everything a Tarq camera remembers: settings, clock, owner text, the
// pictures in internal memory and on the card, and the records it answers
// with (status, picture information) built from them.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "camsim/picture_cut.h"
#include "camsim/tarq_imaging.h"

namespace velmora::camsim {

struct TarqSettings {
    uint8_t quality = 1;    // 0 finest .. 2 coarsest
    uint8_t flashMode = 0;  // 0 auto, 1 on, 2 off
    uint8_t lensMode = 0;   // 2: close-up, subject distance fixed, no zoom
    uint8_t zoom = 0;       // 0..6
    uint8_t selfTimer = 0;
    uint8_t timing = 128;    // 60..255
    uint8_t adjustment = 0;  // status form: magnitude in bits 0-3, bit 7 negative
    uint8_t manualExposure = 0;
    uint32_t exposureTime = 1000;  // units of 10 microseconds
    // Status byte 17: 1 while the camera picks the exposure time itself.
    uint8_t automaticExposureTime = 1;
};

struct TarqPicture {
    // Reply bytes of the picture-information command, as they were when taken.
    std::array<uint8_t, tarq::kPictureInfoReplySize> info{};
    uint8_t quality = 1;
    TarqShot shot;
    RgbImage thumbnailPicture;         // 96 x 64, for a native file made later
    std::optional<TarqCardFile> card;  // set for pictures on the card
    std::optional<PictureCut> cut;     // set when the cut fault took part of its data
};

// Internal memory and card space in units: a picture takes 4 at quality 0,
// 2 at quality 1 and 1 at quality 2. Larger when more pictures are asked
// for at start.
constexpr unsigned kTarqMemoryUnits = 64;
constexpr unsigned kTarqCardUnits = 256;
unsigned TarqUnitsOf(uint8_t quality);

// Half-seconds since 1994-01-01 00:00:00 local time, as the camera counts.
int32_t TarqClockValueOf(std::time_t when);

class TarqCameraState {
  public:
    TarqCameraState(bool cardInserted, unsigned memoryUnits = kTarqMemoryUnits,
                    unsigned cardUnits = kTarqCardUnits);

    TarqSettings settings;
    std::vector<TarqPicture> memory;
    std::vector<TarqPicture> card;
    bool cardInserted;
    unsigned memoryUnits;
    unsigned cardUnits;
    std::array<uint8_t, 32> owner{};
    uint16_t firmwareRevision = 0x0100;
    uint16_t nextPictureNumber = 1;

    int32_t Clock() const;
    void SetClock(int32_t value);

    unsigned MemoryUnitsUsed() const;
    unsigned CardUnitsUsed() const;
    // Pictures of `quality` that still fit; 0 when the medium is absent.
    unsigned MemoryRoom(uint8_t quality) const;
    unsigned CardRoom(uint8_t quality) const;

    std::array<uint8_t, tarq::kStatusReplySize> Status() const;
    // Information reply of a new picture taken now with the current settings.
    std::array<uint8_t, tarq::kPictureInfoReplySize> NewPictureInfo(uint32_t compressedSize,
                                                                    const std::string& label);

  private:
    int32_t clockAtSet_;
    std::chrono::steady_clock::time_point setAt_;
};

}  // namespace velmora::camsim
