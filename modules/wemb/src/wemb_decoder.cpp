/*
 * Turns the camera's picture data into a bottom-up blue-green-red picture. The header is checked
 * first, then the coded bytes are un-stuffed into one buffer, from which a single bit reader
 * decodes the luminance plane and the two colour planes in that order. Each plane continues where
 * the last one stopped, so none can be skipped or reordered. Only when all three are complete are
 * they converted, row by row, into the caller's buffer. Progress runs through all of these stages,
 * and a false answer ends the work at the next report.
 */
#include "velmora/wemb_decoder.h"

#include <cstring>
#include <memory>
#include <new>

#include "velmora/bit_reader.h"
#include "wemb_block.h"
#include "wemb_colour.h"
#include "wemb_huffman.h"
#include "wemb_planes.h"

namespace velmora {
namespace {

uint16_t ReadBigEndian16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] << 8 | p[1]);
}

std::array<uint16_t, 64> NaturalOrderTable(const uint8_t* zigzagTable) {
    std::array<uint16_t, 64> table{};
    // The tables are stored in zigzag order, while WembDecodeBlock looks up its factors by natural
    // position.
    for (int k = 0; k < 64; ++k) table[kWembZigzag[k]] = zigzagTable[k];
    return table;
}

// Drops the byte after every 0xFF; returns the length kept. Copies the
// stretches between them whole: a byte-by-byte loop waits for each byte to
// know where the next one is.
size_t Unstuff(const uint8_t* stuffed, size_t size, uint8_t* out) {
    size_t kept = 0;
    for (size_t i = 0; i < size;) {
        const auto* marker = static_cast<const uint8_t*>(std::memchr(stuffed + i, 0xFF, size - i));
        const size_t end = marker ? static_cast<size_t>(marker - stuffed) + 1 : size;
        std::memcpy(out + kept, stuffed + i, end - i);
        kept += end - i;
        // For FF 00 12 the first stretch is FF, the 00 is skipped and 12 follows, giving FF 12. If
        // FF is the last byte, i ends at size + 1, which still stops the loop.
        i = marker ? end + 1 : end;
    }
    return kept;
}

template <typename Sample>
Sample* Allocate(size_t count) {
    // Gives null instead of throwing, so callers test the result and report kNoMemory.
    return new (std::nothrow) Sample[count];
}

// One plane: its blocks in coded order, each stored at its place with
// `offset` added (128 for luminance, 0 for the signed colour planes).
// `reportRow` gives the percentage after each block row.
template <typename Sample>
WembResult DecodePlane(BitReader& reader, const WembCodeTables& codes,
                       const std::array<uint16_t, 64>& quant, int width, int height, int offset,
                       Sample* plane, WembTransform transform, const WembProgress& progress,
                       int (*reportRow)(int)) {
    // The predictor starts at 0 for each plane and runs across all its block rows. The block is
    // declared outside the loops because decoding clears only what the previous block wrote.
    int32_t predictor = 0;
    WembCoefficients block;
    for (int blockRow = 0; blockRow < height / 8; ++blockRow) {
        for (int blockColumn = 0; blockColumn < width / 8; ++blockColumn) {
            const bool decoded = WembDecodeBlock(reader, codes, quant, predictor, &block);
            if (!decoded) return WembResult::kCorruptData;
            // Signed colour samples are stored as their bytes.
            auto* origin =
                reinterpret_cast<uint8_t*>(plane) + blockRow * 8 * width + blockColumn * 8;
            transform(block, origin, width, offset);
        }
        if (progress && !progress(reportRow(blockRow))) return WembResult::kCancelled;
    }
    return WembResult::kOk;
}

}  // namespace

WembResult WembDecodePlanes(std::span<const uint8_t> data, const WembPlaneBuffers& planes,
                            const WembProgress& progress, CpuLevel level, bool* dataEndedEarly) {
    if (data.size() < 2) return WembResult::kCorruptData;
    // The format is tested before the full header length, so short data of another format is
    // reported as unknown, not corrupt.
    if (ReadBigEndian16(data.data()) != kWembFormatCode) return WembResult::kUnknownFormat;
    if (data.size() < kWembHeaderBytes) return WembResult::kCorruptData;
    // Three 16-bit lengths, one per plane, are added as size_t: at most 3 × 65535 = 196605, so the
    // sum cannot wrap. The subtraction below cannot either, since the header is known to be
    // present.
    const size_t stuffedSize =
        size_t{ReadBigEndian16(&data[2])} + ReadBigEndian16(&data[4]) + ReadBigEndian16(&data[6]);
    if (stuffedSize > data.size() - kWembHeaderBytes) return WembResult::kCorruptData;
    const auto lumaQuant = NaturalOrderTable(&data[kWembQuantOffset]);
    const auto chromaQuant = NaturalOrderTable(&data[kWembQuantOffset + 64]);

    // Un-stuffing only removes bytes, so the stuffed size is enough; the extra byte keeps the
    // allocation from being empty.
    std::unique_ptr<uint8_t[]> coded(Allocate<uint8_t>(stuffedSize + 1));
    if (!coded) return WembResult::kNoMemory;
    const size_t codedSize = Unstuff(&data[kWembHeaderBytes], stuffedSize, coded.get());

    BitReader reader(coded.get(), codedSize);
    const WembTransform transform = WembInverseTransformFor(level);
    WembResult result =
        DecodePlane(reader, WembLuminanceCodes(), lumaQuant, kWembLumaWidth, kWembLumaHeight, 128,
                    planes.y, transform, progress, [](int row) { return 2 * row; });
    if (result != WembResult::kOk) return result;
    // Each plane's codes begin on a byte boundary. Without this step the next plane would start in
    // the leftover bits of the last byte.
    reader.AlignToByte();
    result = DecodePlane(reader, WembChrominanceCodes(), chromaQuant, kWembChromaWidth,
                         kWembChromaHeight, 0, planes.cb, transform, progress,
                         [](int row) { return row * 2 / 3 + 60; });
    if (result != WembResult::kOk) return result;
    reader.AlignToByte();
    result = DecodePlane(reader, WembChrominanceCodes(), chromaQuant, kWembChromaWidth,
                         kWembChromaHeight, 0, planes.cr, transform, progress,
                         [](int row) { return row * 2 / 3 + 70; });
    // Running out of data does not change the result, so this flag is how a caller learns of it.
    // Earlier returns do not write it, which is why WembDecodePicture sets it to false first.
    if (dataEndedEarly) *dataEndedEarly = result == WembResult::kOk && reader.OutOfData();
    return result;
}

WembResult WembDecodePicture(std::span<const uint8_t> data, std::span<uint8_t> picture,
                             const WembProgress& progress, bool* dataEndedEarly) {
    if (dataEndedEarly) *dataEndedEarly = false;
    if (picture.size() < kWembPictureBytes) return WembResult::kBadArgument;
    std::unique_ptr<uint8_t[]> y(Allocate<uint8_t>(kWembLumaWidth * kWembLumaHeight));
    std::unique_ptr<int8_t[]> cb(Allocate<int8_t>(kWembChromaWidth * kWembChromaHeight));
    std::unique_ptr<int8_t[]> cr(Allocate<int8_t>(kWembChromaWidth * kWembChromaHeight));
    if (!y || !cb || !cr) return WembResult::kNoMemory;
    // One processor level for the whole picture.
    const CpuLevel level = CpuLevelInForce();
    const WembResult result =
        WembDecodePlanes(data, {y.get(), cb.get(), cr.get()}, progress, level, dataEndedEarly);
    if (result != WembResult::kOk) return result;
    const WembRowConversion convertRow = WembRowConversionFor(level);
    for (int chromaRow = 0; chromaRow < kWembChromaHeight; ++chromaRow) {
        // The caller's buffer is written from here on, so a cancel in this loop leaves it partly
        // filled, while earlier failures leave it untouched.
        WembConvertPictureRows(convertRow, y.get(), cb.get(), cr.get(), chromaRow, picture.data());
        // The last of 120 chroma rows reports 119 / 6 + 80 = 99.
        if (progress && !progress(chromaRow / 6 + 80)) return WembResult::kCancelled;
    }
    return WembResult::kOk;
}

}  // namespace velmora
