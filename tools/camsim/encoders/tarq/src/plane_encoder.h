// The camera side of one plane's rows: it keeps the decoder's state (line
// buffer, quantiser, right neighbours) exactly, chooses every block's type by
// cost (squared error + lambda x bits) and writes the codes.
#pragma once

#include <cstdint>
#include <vector>

#include "bit_writer.h"
#include "code_book.h"

namespace velmora::tarq {

enum class Predictor { kGreen, kDifference };

class PlaneEncoder {
  public:
    PlaneEncoder(const CodeBook& book, Predictor predictor, int samples, double lambda);

    // The quantiser for the following row pairs; rescales the line buffer as
    // the decoder does.
    void SetQuantiser(int q);
    int quantiser() const { return q_; }

    // Codes rows `top` and `bottom` (targets, `samples` each) and gives back
    // what the decoder will make of them; returns the cost.
    double EncodeRowPair(const uint8_t* top, const uint8_t* bottom, BitWriter& out,
                         uint8_t* decodedTop, uint8_t* decodedBottom);

  private:
    struct Block;
    Block Best(int table, int x, const uint8_t target[4]) const;
    Block Coded(int type, int x, const uint8_t target[4]) const;
    Block Raw(int x, const uint8_t target[4]) const;
    Block Run(int x, const uint8_t target[4], bool readsResidual) const;
    void Commit(const Block& block, int x, uint8_t* decodedTop, uint8_t* decodedBottom);

    const CodeBook* book_;
    Predictor predictor_;
    int n_;
    double lambda_;
    int q_ = 16;
    std::vector<int16_t> line_;  // columns -2 .. n - 1
    int32_t r0_ = 0, r1_ = 0;
};

}  // namespace velmora::tarq
