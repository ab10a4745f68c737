// The byte layout of a Tarq file's header area, apart from where its values
// come from: NativeBuildTarqHeader resolves the values, this lays them out.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "capture_time.h"
#include "native_file.h"

namespace native {

inline constexpr uint16_t kTarqSubIfdLowest = 624;
// The camera IFD data must end by the thumbnail at 1280.
inline constexpr uint16_t kTarqSubIfdHighest = 638;

struct TarqHeaderValues {
    std::string_view description;
    std::string_view owner;
    std::string_view battery;
    char dateTime[kDateTimeLength + 1];
    uint16_t orientation;         // IFD0
    uint16_t pictureOrientation;  // SubIFD
    uint32_t exposureNumerator;   // over 1000000
    uint32_t apertureNumerator;   // over 10
    uint16_t exposureProgram;
    uint16_t selfTimer;
    uint32_t subjectDistance;  // millimetres, over 1000
    uint16_t flash;
    uint32_t focalLength;
    uint16_t imageNumber;
    uint32_t compressedSize;
    uint32_t resolution;             // pixels per inch
    uint32_t bitsPerPixelNumerator;  // over 100
    const TarqRationalMatrix* matrix;
    std::span<const uint8_t> table;  // kNativeTableSize bytes
    uint32_t exposureANumerator;     // camera IFD tags 1, 3, 4, over 1000
    uint32_t exposureBNumerator;
    uint32_t exposureCNumerator;
    uint8_t focusMode;
    uint8_t cameraValue;
};

// Writes offsets 0..1279 and returns the SubIFD's start. Texts that would
// push the camera IFD past 1280 are cut, the owner text first.
uint16_t WriteTarqHeader(std::span<uint8_t, kTarqHeaderSize> file, TarqHeaderValues values);

}  // namespace native
