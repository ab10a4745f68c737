// Layout of the caller's 29000-byte context block.
#pragma once

#include <cstddef>
#include <cstdint>

#include "code_tables.h"
#include "tarqip.h"

namespace tarqip {

constexpr int kWideToneOffset = 2048;
constexpr int kWideToneSize = 6144;

// Tables the context points to; allocated as one block by IpInitIPM.
struct ColourTables {
    int16_t colour[3][3][256];  // [output channel][input channel][sample]
    // The same, the three output channels of [input channel][sample] in one
    // word: 21-bit lanes of entry + a non-negative bias, so one addition per
    // input channel sums all three outputs exactly, plus laneBias.
    uint64_t packed[3][256];
    int32_t laneBias;
    // The same entries split into low and high bytes, [channel][input][byte],
    // for byte permutes.
    alignas(64) uint8_t colourBytes[3][3][2][256];
    int16_t linearisation[256];
    alignas(64) uint8_t tone[1025];
    // tone[clamp(v)] at [v + kWideToneOffset] for v of -2048..4095, and
    // whether every sum of the colour tables lies in that range (then the
    // pixels need no limiting of the sums, and laneBias is kWideToneOffset).
    uint8_t wideTone[kWideToneSize];
    uint32_t sumsInWideTone;
    double displayMatrix[3][3];
    IpCameraColorMatrix cameraMatrix;
};

struct RowKernels;

// The two conversion work buffers and the picture they hold.
struct ConversionState {
    uint8_t* mosaic;  // R + 4 rows of C + 4 samples, two rows and columns of zeros around
    size_t mosaicCapacity;
    uint8_t* rows;  // interpolation window
    size_t rowsCapacity;
    uint32_t pictureOpen;
    uint32_t dataEndedEarly;  // the open (or last) picture's codes ran past its data
    uint16_t mosaicRows, mosaicColumns;
    uint32_t orientation;
    int32_t greenRowTags[8];  // which mosaic rows the window holds
    int32_t rowColourTags[4];
    const RowKernels* kernels;  // the processor level's, chosen when the picture started
};

struct IpmState {
    char signature[4];
    uint32_t displayChanged;
    uint32_t matrixChanged;
    uint32_t displayIsDefault;
    uint32_t matrixIsDefault;
    ColourTables* tables;
    int16_t offsets[3];
    IpDisplayCharacteristics display;
    IpCompressionTable compression;
    CodeTables* codes;  // allocated by IpInitIPM: more than the block holds
    ConversionState conversion;
};

static_assert(sizeof(IpmState) <= sizeof(IpContext), "the context fits the caller's block");

inline IpmState* StateOf(IpContext* context) {
    return reinterpret_cast<IpmState*>(context);
}

// Null or misaligned context: IP_BAD_ARGUMENT; no "IPM ": IP_NOT_INITIALISED.
IpResult CheckContext(IpContext* context);

constexpr int kPackedLaneBits = 21;
constexpr int32_t kPackedBias = 1 << 17;
// The packed and wide-tone forms, after the colour or tone tables changed.
void PackColourTables(ColourTables& tables);

// Gives back the mosaic and the interpolation window.
void ReleaseConversionBuffers(IpmState* state);

// Allocation of zeroed work memory, 64-byte aligned; null on failure.
void* AllocateZeroed(size_t bytes);
void Release(void* block);

}  // namespace tarqip
