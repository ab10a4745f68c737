/*
 * Codes a plane two rows at a time, in 2 x 2 blocks from right to left, weighing squared error
 * against lambda times the bits spent. Best compares flat, residual and raw blocks, EncodeRowPair
 * writes the winner, and Commit makes its decoded values the neighbours for the next prediction,
 * so predictions rest on decoded values and not on the source. Values are held scaled by the
 * quantiser and line_ carries the last decoded row from pair to pair, so SetQuantiser belongs
 * between row pairs, not inside one.
 */
#include "plane_encoder.h"

#include <limits>

namespace velmora::tarq {

namespace {

inline int16_t Wrap16(int32_t v) {
    return static_cast<int16_t>(v);
}

// Rounded 65536 / q, which lets Sample divide by the quantiser with a multiplication and a shift:
// q = 16 gives 4096, and a scaled 2048 becomes sample 128.
int32_t OutputReciprocal(int q) {
    return q == 0 ? 0 : (2 * 65536 + q) / (2 * q);
}
int32_t RescaleReciprocal(int q) {
    return q == 0 ? 0 : (2 * 4096 + q) / (2 * q);
}

inline int Sample(int32_t reciprocal, int32_t v) {
    int32_t w = reciprocal * v + 32767;
    if (w < 0) return 0;
    if (w >= (1 << 24)) return 255;
    return w >> 16;
}

inline double Squared(int a, int b) {
    return static_cast<double>(a - b) * (a - b);
}

// About what the cheapest coded block takes: a type code and four residuals.
constexpr double kRunBlockBits = 8.0;

}  // namespace

struct PlaneEncoder::Block {
    int type = 0;
    int32_t v[4] = {};  // scaled values TR, TL, BR, BL
    int s[4] = {};      // decoded samples
    Code codes[4];      // residual or raw codes, in writing order
    int codeCount = 0;
    double cost = std::numeric_limits<double>::infinity();
};

// Keeps only the address of the book, which must outlive the encoder and its copies. The two extra
// entries of line_ make a[x - 2] readable at x = 0; 2048 is mid-grey, 128, at quantiser 16.
PlaneEncoder::PlaneEncoder(const CodeBook& book, Predictor predictor, int samples, double lambda)
    : book_(&book), predictor_(predictor), n_(samples), lambda_(lambda), line_(samples + 2, 2048) {}

// Brings the row above to the new scale. From 16 to 32 the factor is 32 * 256 = 8192, so 2048
// becomes 4096, which is still sample 128.
void PlaneEncoder::SetQuantiser(int q) {
    const int64_t f = static_cast<int64_t>(q) * RescaleReciprocal(q_);
    for (auto& v : line_) v = static_cast<int16_t>((v * f + 2047) >> 12);
    q_ = q;
}

// Predictions chained through `residual(i)`, the scaled residual of value i.
template <typename Residual>
static void Predict(Predictor predictor, const int16_t* a, int x, int32_t r0, int32_t r1,
                    int32_t v[4], Residual residual) {
    // The order is fixed, since later values are predicted from earlier ones in the same block.
    // The weights add up to the divisor, so a uniform area predicts itself.
    if (predictor == Predictor::kGreen) {
        v[0] = Wrap16(residual(0, (a[x] + r0 + 2 * a[x - 1]) >> 2));
        v[1] = Wrap16(residual(1, (2 * a[x - 2] + a[x - 1] + v[0]) >> 2));
        v[2] = Wrap16(residual(2, (r1 + r0 + 2 * v[0]) >> 2));
        v[3] = Wrap16(residual(3, (v[0] + v[2] + 2 * v[1]) >> 2));
    } else {
        v[0] = Wrap16(residual(0, (a[x] + r0) >> 1));
        v[1] = Wrap16(residual(1, (a[x - 1] + v[0]) >> 1));
        v[2] = Wrap16(residual(2, (v[0] + r1) >> 1));
        v[3] = Wrap16(residual(3, (v[1] + v[2]) >> 1));
    }
}

// Chooses the residual of each value in turn; Predict feeds the chosen value into the next
// prediction, and an early choice is not revisited. When the type has no codes, the infinite cost
// of a default block keeps Best from taking it.
PlaneEncoder::Block PlaneEncoder::Coded(int type, int x, const uint8_t target[4]) const {
    Block b;
    b.type = type;
    b.cost = 0;
    const int32_t c = OutputReciprocal(q_);
    const ResidualCodes& options = book_->residual[type];
    if (options.empty()) return Block{};
    Predict(predictor_, line_.data() + 2, x, r0_, r1_, b.v, [&](int i, int32_t prediction) {
        double best = std::numeric_limits<double>::infinity();
        int32_t chosen = prediction;
        for (const Code& code : options) {
            // One symbol step is 16 scaled units: a whole sample at quantiser 16, half a sample at
            // 32.
            int32_t value = Wrap16(prediction + 16 * code.symbol);
            double cost = Squared(Sample(c, value), target[i]) + lambda_ * code.length;
            if (cost < best) {
                best = cost;
                chosen = value;
                b.codes[i] = code;
            }
        }
        b.cost += best;
        return chosen;
    });
    b.codeCount = 4;
    for (int i = 0; i < 4; ++i) b.s[i] = Sample(c, b.v[i]);
    return b;
}

PlaneEncoder::Block PlaneEncoder::Raw(int x, const uint8_t target[4]) const {
    (void)x;
    Block b;
    const int width = book_->rawWidth;
    if (width == 0) return b;
    b.type = 8;
    b.cost = 0;
    // Keeps the top bits and adds half of the lost step. Width 5 and target 200 give code 25 and
    // value 200 + 4 = 204.
    const int mask = width >= 8 ? 0xFF : (0xFF << (8 - width)) & 0xFF;
    const int centre = width >= 8 ? 0 : 128 >> width;
    for (int i = 0; i < 4; ++i) {
        int value = (target[i] & mask) + centre;
        b.s[i] = value;
        b.v[i] = Wrap16(q_ * value);
        b.codes[i] = {static_cast<uint32_t>(target[i] >> (8 - width)), width, value};
        b.cost += Squared(value, target[i]) + lambda_ * width;
    }
    b.codeCount = 4;
    return b;
}

// Leaves the predictions as they are, or adds one residual from table 0 to all four. The residual
// is added after the prediction chain has finished, so it shifts the values equally instead of
// feeding into later predictions.
PlaneEncoder::Block PlaneEncoder::Run(int x, const uint8_t target[4], bool readsResidual) const {
    Block b;
    b.cost = 0;
    const int32_t c = OutputReciprocal(q_);
    int32_t flat[4];
    Predict(predictor_, line_.data() + 2, x, r0_, r1_, flat, [](int, int32_t p) { return p; });
    if (!readsResidual) {
        for (int i = 0; i < 4; ++i) {
            b.v[i] = flat[i];
            b.s[i] = Sample(c, flat[i]);
            b.cost += Squared(b.s[i], target[i]);
        }
        return b;
    }
    for (const Code& code : book_->residual[0]) {
        double cost = lambda_ * code.length;
        int32_t v[4];
        for (int i = 0; i < 4; ++i) {
            v[i] = Wrap16(flat[i] + 16 * code.symbol);
            cost += Squared(Sample(c, v[i]), target[i]);
        }
        // The cost starts at 0, so the first code has to get in through the codeCount test.
        if (cost < b.cost || b.codeCount == 0) {
            b.cost = cost;
            b.codes[0] = code;
            b.codeCount = 1;
            for (int i = 0; i < 4; ++i) {
                b.v[i] = v[i];
                b.s[i] = Sample(c, v[i]);
            }
        }
    }
    if (b.codeCount == 0) b.cost = std::numeric_limits<double>::infinity();
    return b;
}

// The cheapest block of the types that table `table` can code, type 0
// (flat) included when the table has it.
PlaneEncoder::Block PlaneEncoder::Best(int table, int x, const uint8_t target[4]) const {
    Block best;
    for (int type = 0; type <= 8; ++type) {
        const Code& typeCode = book_->blockType[table][type];
        if (typeCode.length == 0) continue;
        Block b = type == 0   ? Run(x, target, false)
                  : type == 8 ? Raw(x, target)
                              : Coded(type, x, target);
        b.type = type;
        b.codeCount = type == 0 ? 0 : b.codeCount;
        b.cost += lambda_ * typeCode.length;
        if (b.cost < best.cost) best = b;
    }
    return best;
}

void PlaneEncoder::Commit(const Block& b, int x, uint8_t* decodedTop, uint8_t* decodedBottom) {
    int16_t* a = line_.data() + 2;
    decodedTop[x] = static_cast<uint8_t>(b.s[0]);
    if (x >= 1) decodedTop[x - 1] = static_cast<uint8_t>(b.s[1]);
    decodedBottom[x] = static_cast<uint8_t>(b.s[2]);
    if (x >= 1) decodedBottom[x - 1] = static_cast<uint8_t>(b.s[3]);
    // The bottom row becomes the row above for the next pair, and the left column becomes the
    // right-hand neighbours of the next block. Entries further left still hold the old row, which
    // the blocks to come in this pair need.
    a[x] = Wrap16(b.v[2]);
    a[x - 1] = Wrap16(b.v[3]);
    r0_ = b.v[1];
    r1_ = b.v[3];
}

double PlaneEncoder::EncodeRowPair(const uint8_t* top, const uint8_t* bottom, BitWriter& out,
                                   uint8_t* decodedTop, uint8_t* decodedBottom) {
    // Nothing lies to the right of the first block, so mid-grey at the current scale takes its
    // place.
    r0_ = r1_ = 128 * q_;
    int table = 1;
    double total = 0;
    auto targetAt = [&](int x, uint8_t t[4]) {
        t[0] = top[x];
        // With an odd sample count the last block has no left column; its target repeats the right
        // one, and Commit does not store the result.
        t[1] = x >= 1 ? top[x - 1] : top[x];
        t[2] = bottom[x];
        t[3] = x >= 1 ? bottom[x - 1] : bottom[x];
    };
    for (int x = n_ - 1; x >= 0; x -= 2) {
        uint8_t target[4];
        targetAt(x, target);
        Block b = Best(table, x, target);
        const Code& typeCode = book_->blockType[table][b.type];
        out.Put(typeCode.bits, typeCode.length);
        for (int i = 0; i < b.codeCount; ++i) out.Put(b.codes[i].bits, b.codes[i].length);
        Commit(b, x, decodedTop, decodedBottom);
        total += b.cost;
        // The type of a block selects the code table for the next one. After a run that is table
        // 0, which has no flat type.
        table = b.type;
        if (b.type != 0) continue;

        // Runs of flat blocks, for as long as a run block costs no more than
        // the bits a coded block would take.
        int left = x / 2;
        // Here left is the number of blocks still to code: x = 7 leaves those at 5, 3 and 1.
        while (left > 0) {
            // The count is written before the residuals but is known only when the run stops, so
            // they wait in a writer of their own.
            BitWriter residuals;
            int k = 0;
            while (k < 8 && k < left) {
                const int bx = x - 2;
                targetAt(bx, target);
                // Run blocks 0, 2, 4 and 6 carry a residual; the odd ones are pure prediction.
                Block run = Run(bx, target, k % 2 == 0);
                // With lambda 1.5 the limit is 12, for squared error and residual bits together.
                if (run.cost > kRunBlockBits * lambda_) break;
                for (int i = 0; i < run.codeCount; ++i)
                    residuals.Put(run.codes[i].bits, run.codes[i].length);
                Commit(run, bx, decodedTop, decodedBottom);
                total += run.cost;
                // Moves the outer loop along as well, so that it resumes to the left of the run.
                x = bx;
                ++k;
            }
            static constexpr Code kRunCodes[9] = {{0b00, 2, 0},    {0b01, 2, 1},    {0b100, 3, 2},
                                                  {0b101, 3, 3},   {0b1100, 4, 4},  {0b1101, 4, 5},
                                                  {0b11100, 5, 6}, {0b11101, 5, 7}, {0b1111, 4, 8}};
            out.Put(kRunCodes[k].bits, kRunCodes[k].length);
            out.Append(residuals);
            total += lambda_ * kRunCodes[k].length;
            left -= k;
            // A count of 8 leaves the run open, and another count follows if blocks are left, even
            // if it is 0. A smaller count closes the run.
            if (k != 8) break;
        }
    }
    return total;
}

}  // namespace velmora::tarq
