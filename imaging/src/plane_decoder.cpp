#include "plane_decoder.h"

#include <algorithm>
#include <array>
#include <cmath>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace tarqip {

namespace {

constexpr int kMaxPlaneBlocks = (kMaxPlaneSamples + 1) / 2;

template <int kScale>
constexpr std::array<int32_t, 64> MakeReciprocals() {
    std::array<int32_t, 64> table{};
    for (int q = 1; q < 64; ++q) table[q] = (2 * kScale + q) / (2 * q);
    return table;
}

constexpr auto kOutputReciprocals = MakeReciprocals<65536>();
constexpr auto kRescaleReciprocals = MakeReciprocals<4096>();
static_assert(kRescaleReciprocals[3] == 1365 && kOutputReciprocals[3] == 21845);
static_assert(kOutputReciprocals[2] <= UINT16_MAX);

inline int16_t Wrap16(int32_t v) {
    return static_cast<int16_t>(v);
}

// 0 below 0, 255 from 2^24 on.
inline uint8_t Sample(int32_t reciprocal, int32_t v) {
    return static_cast<uint8_t>(std::clamp((reciprocal * v + 32767) >> 16, 0, 255));
}

inline int RunLength(int symbol) {
    return static_cast<unsigned>(symbol) <= 8 ? symbol : 8;
}

// Two scaled residuals (16 x r), in one lookup where the pair table allows.
inline void ReadResiduals(BitReader& in, const CodeTable& single, const ResidualPairTable& pairs,
                          int32_t& first, int32_t& second) {
    const ResidualPair& pair = pairs[in.Peek<8>()];
    if (pair.both) {
        in.Skip(pair.length);
        first = 16 * pair.first;
        second = 16 * pair.second;
        return;
    }
    first = 16 * ReadSymbol(in, single);
    second = 16 * ReadSymbol(in, single);
}

// The scaled values of one row pair, block by block from the right: the
// upper row's into `upper`, the lower row's straight into the line buffer,
// which then serves the next row pair. Samples follow for whole rows at the
// end (see WriteSamples), raw blocks keeping their own.
template <Predictor kPredictor>
class ValueBuilder {
  public:
    ValueBuilder(int q, int16_t* a, int16_t* upper, int n)
        : q_(q), a_(a), upper_(upper), x_(n - 1), r0_(128 * q), r1_(128 * q) {}

    // Each value is its prediction plus a scaled residual; later predictions
    // build on the finished values.
    void Coded(int32_t d0, int32_t d1, int32_t d2, int32_t d3) {
        Prediction p = Predict(d0, d1, d2);
        Finish(p.tr + d0, p.tl + d1, p.br + d2, p.bl + d3);
    }
    void Flat() {
        Prediction p = Predict(0, 0, 0);
        Finish(p.tr, p.tl, p.br, p.bl);
    }
    // A run block that reads a residual: its flat predictions, each from the
    // flat values before it, then the shift on all four.
    void Shifted(int32_t shift) {
        Prediction p = Predict(0, 0, 0);
        Finish(p.tr + shift, p.tl + shift, p.br + shift, p.bl + shift);
    }
    // The samples themselves; the values kept are q x sample.
    void Raw(int v0, int v1, int v2, int v3) {
        raw_[rawCount_++] = {x_,
                             {static_cast<uint8_t>(v0), static_cast<uint8_t>(v1),
                              static_cast<uint8_t>(v2), static_cast<uint8_t>(v3)}};
        Finish(q_ * v0, q_ * v1, q_ * v2, q_ * v3);
    }

    // Samples of the columns decoded into `top` and `bottom`.
    void WriteSamples(SampleRowWriter write, uint8_t* top, uint8_t* bottom) const {
        const int first = x_ + 1;
        write(q_, upper_ + first, top + first, Decoded());
        write(q_, a_ + first, bottom + first, Decoded());
        for (int i = 0; i < rawCount_; ++i) {
            const RawBlock& raw = raw_[i];
            top[raw.x] = raw.samples[0];
            top[raw.x - 1] = raw.samples[1];
            bottom[raw.x] = raw.samples[2];
            bottom[raw.x - 1] = raw.samples[3];
        }
    }

  private:
    struct Prediction {
        int32_t tr, tl, br, bl;
    };
    struct RawBlock {
        int x;
        uint8_t samples[4];
    };

    int Decoded() const { return end_ - x_ - 1; }

    // Predictions of the current block given the residuals of its first
    // three values (the last one's only adds to its own value).
    Prediction Predict(int32_t d0, int32_t d1, int32_t d2) const {
        const int16_t* a = a_;
        const int x = x_;
        Prediction p;
        if constexpr (kPredictor == Predictor::kGreen) {
            p.tr = (a[x] + r0_ + 2 * a[x - 1]) >> 2;
            const int32_t tr = Wrap16(p.tr + d0);
            p.tl = (2 * a[x - 2] + a[x - 1] + tr) >> 2;
            const int32_t tl = Wrap16(p.tl + d1);
            p.br = (r1_ + r0_ + 2 * tr) >> 2;
            const int32_t br = Wrap16(p.br + d2);
            p.bl = (tr + br + 2 * tl) >> 2;
        } else {
            p.tr = (a[x] + r0_) >> 1;
            const int32_t tr = Wrap16(p.tr + d0);
            p.tl = (a[x - 1] + tr) >> 1;
            const int32_t tl = Wrap16(p.tl + d1);
            p.br = (tr + r1_) >> 1;
            const int32_t br = Wrap16(p.br + d2);
            p.bl = (tl + br) >> 1;
        }
        return p;
    }

    void Finish(int32_t tr, int32_t tl, int32_t br, int32_t bl) {
        upper_[x_] = Wrap16(tr);
        upper_[x_ - 1] = Wrap16(tl);
        a_[x_] = Wrap16(br);
        a_[x_ - 1] = Wrap16(bl);
        r0_ = Wrap16(tl);
        r1_ = Wrap16(bl);
        x_ -= 2;
    }

    int q_;
    int16_t* a_;
    int16_t* upper_;
    int x_;
    const int end_ = x_ + 1;
    int32_t r0_, r1_;
    RawBlock raw_[kMaxPlaneBlocks];
    int rawCount_ = 0;
};

// Reads the codes of one row pair and hands each block to `out`.
template <typename Builder>
void ReadBlocks(BitReader& in, const CodeTables& codes, int blocks, Builder& out) {
    int type = 1;
    int i = 0;
    while (i < blocks) {
        const BlockStart& start = codes.blockStarts[type][in.Peek<kBlockStartBits>()];
        in.Skip(start.length);
        type = start.type & 15;
        ++i;
        // Most blocks are coded ones whose first pair the start gives.
        if (start.type & kFirstPairKnown) {
            int32_t d2, d3;
            ReadResiduals(in, codes.residual[type], codes.residualPairs[type - 1], d2, d3);
            out.Coded(16 * start.first, 16 * start.second, d2, d3);
            continue;
        }
        if (type == 8) {
            if (const int pairBits = codes.rawPairBits) {
                // The top bits of each sample, centred in their step.
                const int n = pairBits / 2, up = 8 - n, centre = 128 >> n;
                const unsigned mask = (1u << n) - 1;
                const unsigned upper = in.Take(pairBits), lower = in.Take(pairBits);
                out.Raw(static_cast<int>(((upper >> n) << up) + centre),
                        static_cast<int>(((upper & mask) << up) + centre),
                        static_cast<int>(((lower >> n) << up) + centre),
                        static_cast<int>(((lower & mask) << up) + centre));
                continue;
            }
            const int v0 = ReadSymbol(in, codes.raw), v1 = ReadSymbol(in, codes.raw);
            const int v2 = ReadSymbol(in, codes.raw), v3 = ReadSymbol(in, codes.raw);
            out.Raw(v0, v1, v2, v3);
            continue;
        }
        if (type != 0) {
            int32_t d0, d1, d2, d3;
            ReadResiduals(in, codes.residual[type], codes.residualPairs[type - 1], d0, d1);
            ReadResiduals(in, codes.residual[type], codes.residualPairs[type - 1], d2, d3);
            out.Coded(d0, d1, d2, d3);
            continue;
        }
        out.Flat();
        // Runs of flat blocks follow; each pair of run blocks shares one shift.
        int left = blocks - i;
        while (left > 0) {
            const RunStart& run = codes.runStarts[in.Peek<kRunStartBits>()];
            const int k = run.blocks;
            if (k > left) {  // the row pair ends here
                in.Skip(run.codeLength);
                return;
            }
            int32_t shifts[4] = {};
            if (run.shiftsKnown) {
                in.Skip(run.length);
                for (int j = 0; j < 4; ++j) shifts[j] = 16 * run.shift[j];
            } else {
                in.Skip(run.codeLength);
                for (int j = 0; j < (k + 1) / 2; ++j)
                    shifts[j] = 16 * ReadSymbol(in, codes.residual[0]);
            }
            for (int j = 0; j < 4; ++j) {
                if (2 * j >= k) break;
                out.Shifted(shifts[j]);
                if (2 * j + 1 >= k) break;
                out.Flat();
            }
            i += k;
            left -= k;
            if (k != 8) break;
        }
    }
}

template <Predictor kPredictor>
void DecodeRows(BitReader& in, const CodeTables& codes, SampleRowWriter write, int q, int16_t* a,
                uint8_t* top, uint8_t* bottom, int n) {
    int16_t upper[kMaxPlaneSamples + 1];
    ValueBuilder<kPredictor> builder(q, a, upper + 1, n);
    // A copy of the reader that nothing else can see, so that its window
    // stays in registers instead of going through memory at every code.
    BitReader reader = in;
    ReadBlocks(reader, codes, (n + 1) / 2, builder);
    in = reader;
    builder.WriteSamples(write, top, bottom);
}

}  // namespace

int32_t OutputReciprocal(int q) {
    return kOutputReciprocals[q & 63];
}
int32_t RescaleReciprocal(int q) {
    return kRescaleReciprocals[q & 63];
}

// Sixteen a step with SSE2: negative values give 0, and from q = 2 on the
// reciprocal fits 16 bits, so c x V is a 16 x 16-bit product whose high half
// plus the carry of the rounding is the sample; at q = 1 each sample is its
// value.
void WriteSampleRow(int q, const int16_t* values, uint8_t* samples, int count) {
    q &= 63;
    const int32_t reciprocal = kOutputReciprocals[q];
    int i = 0;
#if defined(__x86_64__) && defined(__GNUC__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i c = _mm_set1_epi16(static_cast<int16_t>(reciprocal));
    const __m128i half = _mm_set1_epi16(INT16_MIN);
    auto step = [&](__m128i v) {
        if (q == 1) return v;
        v = _mm_max_epi16(v, zero);
        const __m128i low = _mm_mullo_epi16(v, c);
        const __m128i carry = _mm_cmpgt_epi16(_mm_xor_si128(low, half), zero);
        return _mm_sub_epi16(_mm_mulhi_epu16(v, c), carry);
    };
    for (; i + 16 <= count; i += 16) {
        const __m128i a = step(_mm_loadu_si128(reinterpret_cast<const __m128i*>(values + i)));
        const __m128i b = step(_mm_loadu_si128(reinterpret_cast<const __m128i*>(values + i + 8)));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(samples + i), _mm_packus_epi16(a, b));
    }
#endif
    for (; i < count; ++i) samples[i] = Sample(reciprocal, values[i]);
}

#if defined(__x86_64__) && defined(__GNUC__)
namespace {

// Thirty-two a step as the SSE2 form; the pack works within 128-bit halves,
// so its 64-bit quarters are put back in order.
__attribute__((target("avx2"))) void WriteSampleRowAvx2(int q, const int16_t* values,
                                                        uint8_t* samples, int count) {
    q &= 63;
    const __m256i zero = _mm256_setzero_si256();
    const __m256i c = _mm256_set1_epi16(static_cast<int16_t>(kOutputReciprocals[q]));
    const __m256i half = _mm256_set1_epi16(INT16_MIN);
    auto step = [&](__m256i v) __attribute__((target("avx2"))) {
        if (q == 1) return v;
        v = _mm256_max_epi16(v, zero);
        const __m256i low = _mm256_mullo_epi16(v, c);
        const __m256i carry = _mm256_cmpgt_epi16(_mm256_xor_si256(low, half), zero);
        return _mm256_sub_epi16(_mm256_mulhi_epu16(v, c), carry);
    };
    int i = 0;
    for (; i + 32 <= count; i += 32) {
        const __m256i a = step(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(values + i)));
        const __m256i b =
            step(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(values + i + 16)));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(samples + i),
                            _mm256_permute4x64_epi64(_mm256_packus_epi16(a, b), 0xD8));
    }
    // As in the colour stage: GCC leaves it out before the tail call.
    _mm256_zeroupper();
    WriteSampleRow(q, values + i, samples + i, count - i);
}

// GCC 12's AVX-512 headers start some results from an undefined register
// and then warn about it.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wuninitialized"
#pragma GCC diagnostic ignored "-Wmaybe-uninitialized"

// Thirty-two a step: the carry added under a mask, and the bytes narrowed
// with unsigned saturation, so every value is first made 0 or more (q = 1
// too, where the pack of the other forms does that).
__attribute__((target("avx512f,avx512bw"))) void WriteSampleRowAvx512(int q, const int16_t* values,
                                                                      uint8_t* samples, int count) {
    q &= 63;
    const __m512i zero = _mm512_setzero_si512(), one = _mm512_set1_epi16(1);
    const __m512i c = _mm512_set1_epi16(static_cast<int16_t>(kOutputReciprocals[q]));
    const __m512i half = _mm512_set1_epi16(INT16_MIN);
    int i = 0;
    for (; i + 32 <= count; i += 32) {
        __m512i v = _mm512_max_epi16(_mm512_loadu_si512(values + i), zero);
        if (q != 1) {
            const __mmask32 carry = _mm512_cmpgt_epu16_mask(_mm512_mullo_epi16(v, c), half);
            const __m512i high = _mm512_mulhi_epu16(v, c);
            v = _mm512_mask_add_epi16(high, carry, high, one);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(samples + i), _mm512_cvtusepi16_epi8(v));
    }
    _mm256_zeroupper();
    WriteSampleRow(q, values + i, samples + i, count - i);
}

#pragma GCC diagnostic pop

}  // namespace
#endif

SampleRowWriter SampleRowWriterFor(velmora::CpuLevel level) {
#if defined(__x86_64__) && defined(__GNUC__)
    if (level == velmora::CpuLevel::kAvx512) return WriteSampleRowAvx512;
    if (level == velmora::CpuLevel::kAvx2) return WriteSampleRowAvx2;
#endif
    (void)level;
    return WriteSampleRow;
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

void DecodeRowPair(BitReader& in, const CodeTables& codes, SampleRowWriter write,
                   Predictor predictor, int q, LineBuffer& line, uint8_t* top, uint8_t* bottom,
                   int n) {
    q &= 63;
    if (predictor == Predictor::kGreen)
        DecodeRows<Predictor::kGreen>(in, codes, write, q, line.at(), top, bottom, n);
    else
        DecodeRows<Predictor::kDifference>(in, codes, write, q, line.at(), top, bottom, n);
}

}  // namespace tarqip
