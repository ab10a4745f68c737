#include "plane_decoder.h"

#include <array>
#include <cmath>

namespace tarqip {

namespace {

template <int kScale>
constexpr std::array<int32_t, 64> MakeReciprocals() {
    std::array<int32_t, 64> table{};
    for (int q = 1; q < 64; ++q) table[q] = (2 * kScale + q) / (2 * q);
    return table;
}

constexpr auto kOutputReciprocals = MakeReciprocals<65536>();
constexpr auto kRescaleReciprocals = MakeReciprocals<4096>();
static_assert(kRescaleReciprocals[3] == 1365 && kOutputReciprocals[3] == 21845);

inline int16_t Wrap16(int32_t v) {
    return static_cast<int16_t>(v);
}

inline uint8_t Sample(int32_t reciprocal, int32_t v) {
    int32_t w = reciprocal * v + 32767;
    if (w < 0) return 0;
    if (w >= (1 << 24)) return 255;
    return static_cast<uint8_t>(w >> 16);
}

inline int RunLength(int symbol) {
    return static_cast<unsigned>(symbol) <= 8 ? symbol : 8;
}

// The four values of a block, top right, top left, bottom right, bottom left.
struct Block {
    int32_t tr, tl, br, bl;
};

// Predictions of one block; `residual(i)` gives the i-th scaled residual.
template <Predictor kPredictor, typename Residual>
inline Block Predict(const int16_t* a, int x, int32_t r0, int32_t r1, Residual residual) {
    Block b;
    if constexpr (kPredictor == Predictor::kGreen) {
        b.tr = Wrap16(((a[x] + r0 + 2 * a[x - 1]) >> 2) + residual());
        b.tl = Wrap16(((2 * a[x - 2] + a[x - 1] + b.tr) >> 2) + residual());
        b.br = Wrap16(((r1 + r0 + 2 * b.tr) >> 2) + residual());
        b.bl = Wrap16(((b.tr + b.br + 2 * b.tl) >> 2) + residual());
    } else {
        b.tr = Wrap16(((a[x] + r0) >> 1) + residual());
        b.tl = Wrap16(((a[x - 1] + b.tr) >> 1) + residual());
        b.br = Wrap16(((b.tr + r1) >> 1) + residual());
        b.bl = Wrap16(((b.tl + b.br) >> 1) + residual());
    }
    return b;
}

// Two residuals, in one lookup where the pair table allows.
template <typename Reader>
inline void ReadResiduals(Reader& in, const CodeTable& single, const ResidualPairTable& pairs,
                          int32_t& first, int32_t& second) {
    const ResidualPair& pair = pairs[in.Peek()];
    if (pair.both) {
        in.Consume(pair.length);
        first = pair.first;
        second = pair.second;
        return;
    }
    first = in.Read(single);
    second = in.Read(single);
}

template <Predictor kPredictor, typename Reader>
void DecodeRows(Reader& in, const CodeTables& codes, int q, int16_t* a, uint8_t* top,
                uint8_t* bottom, int n) {
    const int32_t reciprocal = kOutputReciprocals[q];
    int32_t r0 = 128 * q, r1 = 128 * q;
    int type = 1;

    auto finish = [&](int x, const Block& b) {
        top[x] = Sample(reciprocal, b.tr);
        top[x - 1] = Sample(reciprocal, b.tl);
        bottom[x] = Sample(reciprocal, b.br);
        bottom[x - 1] = Sample(reciprocal, b.bl);
        a[x] = Wrap16(b.br);
        a[x - 1] = Wrap16(b.bl);
        r0 = b.tl;
        r1 = b.bl;
    };
    auto none = [] { return 0; };

    for (int x = n - 1; x >= 0; x -= 2) {
        const BlockStart& start = codes.blockStarts[type][in.PeekBlockStart()];
        in.Consume(start.length);
        type = start.type & 15;
        if (type == 8) {
            int v0 = in.Read(codes.raw), v1 = in.Read(codes.raw);
            int v2 = in.Read(codes.raw), v3 = in.Read(codes.raw);
            top[x] = static_cast<uint8_t>(v0);
            top[x - 1] = static_cast<uint8_t>(v1);
            bottom[x] = static_cast<uint8_t>(v2);
            bottom[x - 1] = static_cast<uint8_t>(v3);
            a[x] = Wrap16(q * v2);
            a[x - 1] = Wrap16(q * v3);
            r0 = Wrap16(q * v1);
            r1 = Wrap16(q * v3);
            continue;
        }
        if (type != 0) {
            int32_t residuals[4];
            if (start.type & kFirstPairKnown) {
                residuals[0] = start.first;
                residuals[1] = start.second;
            } else {
                ReadResiduals(in, codes.residual[type], codes.residualPairs[type - 1], residuals[0],
                              residuals[1]);
            }
            ReadResiduals(in, codes.residual[type], codes.residualPairs[type - 1], residuals[2],
                          residuals[3]);
            int next = 0;
            finish(x, Predict<kPredictor>(a, x, r0, r1, [&] { return 16 * residuals[next++]; }));
            continue;
        }
        finish(x, Predict<kPredictor>(a, x, r0, r1, none));
        // Runs of flat blocks follow; each pair of run blocks shares one residual.
        int left = x / 2;
        while (left > 0) {
            int k = RunLength(in.Read(codes.run));
            if (k > left) return;  // the row pair ends here
            for (int i = 0; i < k; ++i) {
                x -= 2;
                Block b = Predict<kPredictor>(a, x, r0, r1, none);
                if (i % 2 == 0) {
                    int32_t shift = 16 * in.Read(codes.residual[0]);
                    b = {Wrap16(b.tr + shift), Wrap16(b.tl + shift), Wrap16(b.br + shift),
                         Wrap16(b.bl + shift)};
                }
                finish(x, b);
            }
            left -= k;
            if (k != 8) break;
        }
    }
}

}  // namespace

int32_t OutputReciprocal(int q) {
    return kOutputReciprocals[q & 63];
}
int32_t RescaleReciprocal(int q) {
    return kRescaleReciprocals[q & 63];
}

void ResetLineBuffer(LineBuffer& line, int n) {
    for (int i = 0; i < n + 2; ++i) line.values[i] = 128 * 16;
}

void RescaleLineBuffer(LineBuffer& line, int n, int p, int q) {
    const int64_t f = static_cast<int64_t>(q) * RescaleReciprocal(p);
    // A factor of exactly 4096 (the quantiser kept at 1, 2, 4, 8, 16 or 32)
    // gives every value back.
    if (f == 4096) return;
    for (int i = 0; i < n + 2; ++i)
        line.values[i] = static_cast<int16_t>((line.values[i] * f + 2047) >> 12);
}

template <typename Reader>
void DecodeRowPair(Reader& in, const CodeTables& codes, Predictor predictor, int q,
                   LineBuffer& line, uint8_t* top, uint8_t* bottom, int n) {
    q &= 63;
    if (predictor == Predictor::kGreen)
        DecodeRows<Predictor::kGreen, Reader>(in, codes, q, line.at(), top, bottom, n);
    else
        DecodeRows<Predictor::kDifference, Reader>(in, codes, q, line.at(), top, bottom, n);
}

template void DecodeRowPair(BitReader&, const CodeTables&, Predictor, int, LineBuffer&, uint8_t*,
                            uint8_t*, int);
template void DecodeRowPair(BoundedBitReader&, const CodeTables&, Predictor, int, LineBuffer&,
                            uint8_t*, uint8_t*, int);

}  // namespace tarqip
