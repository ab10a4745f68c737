// Hand-made compressed streams for the decoder tests.
#pragma once

#include <cstdint>
#include <vector>

namespace tarqip_test {

// Appends codes most significant bit first.
class BitWriter {
  public:
    void Put(uint32_t bits, int count) {
        for (int i = count - 1; i >= 0; --i) {
            if (used_ % 8 == 0) bytes_.push_back(0);
            if ((bits >> i) & 1) bytes_.back() |= static_cast<uint8_t>(0x80 >> (used_ % 8));
            ++used_;
        }
    }
    size_t bitCount() const { return used_; }
    // The bytes, with `padding` zero bytes after them.
    std::vector<uint8_t> Bytes(size_t padding = 0) const {
        std::vector<uint8_t> out = bytes_;
        out.resize(out.size() + padding, 0);
        return out;
    }

  private:
    std::vector<uint8_t> bytes_;
    size_t used_ = 0;
};

// Codes of the default compression table.
struct Code {
    uint32_t bits;
    int length;
};
// Block-type codes of the default table after a flat block or run (0), a
// block of type 1 and a raw block (8), worked out by hand from the lengths.
inline Code BlockTypeCode(int after, int type) {
    static const Code kAfterFlat[9] = {{0, 0},         {0b0, 1},     {0b1110, 4},
                                       {0b10, 2},      {0b110, 3},   {0b111110, 6},
                                       {0b1111110, 7}, {0b11110, 5}, {0b1111111, 7}};
    static const Code kAfterType1[9] = {{0b0, 1},       {0b10, 2},     {0b11110, 5},
                                        {0b110, 3},     {0b1110, 4},   {0b11111110, 8},
                                        {0b1111110, 7}, {0b111110, 6}, {0b11111111, 8}};
    static const Code kAfterRaw[9] = {{0b1110, 4}, {0b010, 3},   {0b11110, 5},
                                      {0b011, 3},  {0b11111, 5}, {0b100, 3},
                                      {0b00, 2},   {0b101, 3},   {0b110, 3}};
    return after == 0 ? kAfterFlat[type] : after == 1 ? kAfterType1[type] : kAfterRaw[type];
}
inline void PutBlockType(BitWriter& w, int after, int type) {
    Code c = BlockTypeCode(after, type);
    w.Put(c.bits, c.length);
}
// Residual table 0 (run blocks): 0 = 0, 10 = +2, 11 = -2.
inline void PutRunResidual(BitWriter& w, int r) {
    if (r == 0)
        w.Put(0, 1);
    else
        w.Put(r > 0 ? 0b10 : 0b11, 2);
}
inline void PutRun(BitWriter& w, int k) {
    static const Code kRuns[9] = {{0b00, 2},   {0b01, 2},    {0b100, 3},   {0b101, 3}, {0b1100, 4},
                                  {0b1101, 4}, {0b11100, 5}, {0b11101, 5}, {0b1111, 4}};
    w.Put(kRuns[k].bits, kRuns[k].length);
}

// One row pair of n samples that decodes to flat blocks only: a flat block
// read with table 1, then runs of 8 with residual 0 at each pair's first block.
inline void PutFlatRowPair(BitWriter& w, int n) {
    PutBlockType(w, 1, 0);
    int left = n / 2 - 1;
    while (left > 0) {
        int k = left >= 8 ? 8 : left;
        PutRun(w, k);
        for (int i = 0; i < k; i += 2) PutRunResidual(w, 0);
        left -= k;
        if (k != 8) return;
    }
}

// A row pair whose first block is raw (four 5-bit values v >> 3, decoded as
// (v & 248) + 4), the rest flat.
inline void PutRawThenFlatRowPair(BitWriter& w, int n, const int values[4]) {
    PutBlockType(w, 1, 8);
    for (int i = 0; i < 4; ++i) w.Put(values[i] >> 3, 5);
    PutBlockType(w, 8, 0);
    int left = n / 2 - 2;
    while (left > 0) {
        int k = left >= 8 ? 8 : left;
        PutRun(w, k);
        for (int i = 0; i < k; i += 2) PutRunResidual(w, 0);
        left -= k;
        if (k != 8) return;
    }
}

// A whole picture of W x H whose samples are all 128 (quantisers 16).
inline std::vector<uint8_t> UniformPicture(int width, int height) {
    BitWriter w;
    for (int g = 0; g < height; g += 4) {
        for (int p = 0; p < 3; ++p) w.Put(16, 6);
        for (int pair = 0; pair < 4; ++pair) PutFlatRowPair(w, width / 2);
    }
    return w.Bytes();
}

}  // namespace tarqip_test
